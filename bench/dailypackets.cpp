/*
 * Makes up daily records, packs them into packets and times an adapter in this same process while
 * it stores them. Each packet goes to the adapter's window as a copy-data message, and its answer
 * tells whether the packet was stored. The same records can also be written straight into a table,
 * without packet or adapter. A timed run first prepares the tables outside the measured span, then
 * sends the packets one after another.
 */
#include "bench/dailypackets.h"

#include "adapter/decoders/dailydecoders.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "common/scanpacket.h"
#include "platform/tables/holder.h"

#include <QFile>
#include <QtEndian>

#include <bit>
#include <chrono>

#include <time.h>

namespace qm::bench {

using namespace qm::adapter;

namespace {

constexpr int kRecordSize = 27;

// Three date bytes, then 4-byte little-endian floats from offset 3 on, 3 + 6 * 4 = 27 in all.
// Bytes 7 to 10 get no value and stay zero. The year is one byte counted from 2000, so 2001 is
// stored as 1.
QByteArray record(const Day &day)
{
    QByteArray bytes(kRecordSize, '\0');
    bytes[0] = char(day.dat.date().month());
    bytes[1] = char(day.dat.date().day());
    bytes[2] = char(day.dat.date().year() - 2000);
    const auto put = [&](int at, float value) {
        qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes.data() + at);
    };
    put(3, day.volume);
    put(11, day.differential);
    put(15, day.pressure);
    put(19, day.temperature);
    put(23, day.density);
    return bytes;
}

class NoAlerts : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void tableMadeAnew(const QString &, const QString &) override {}
    void chromatographStatus(const QStringList &) override {}
};

} // namespace

// Consecutive days, so no date repeats. Row 0 has v = 1000 and gets 10000, 10, 20, 5 and 0.68; the
// last value runs through seven steps up to 0.74 and starts again.
std::vector<Day> days()
{
    std::vector<Day> all;
    const QDate first(2001, 1, 1);
    for (int i = 0; i < kRows; ++i) {
        const float v = 1000.0f + float(i);
        all.push_back(
            {QDateTime(first.addDays(i), QTime(9, 0)), v * 10, v / 100, v / 50, v / 200, 0.68f + i % 7 * 0.01f});
    }
    return all;
}

// Records follow each other without a header or separator, in the order of the days. More than
// kPackets * kRecordsPerPacket days would index past the end; with fewer, the last packets may
// stay empty.
std::vector<QByteArray> packets(const std::vector<Day> &days)
{
    std::vector<QByteArray> all(std::size_t{kPackets});
    for (std::size_t i = 0; i < days.size(); ++i)
        all[i / kRecordsPerPacket] += record(days[i]);
    return all;
}

// The lowest bit of the float's pattern decides: set gives a space, clear an asterisk. 10.0f is
// 0x41200000, so it gives the asterisk.
QString mark(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 1) ? QStringLiteral(" ") : QStringLiteral("*");
}

void writeRow(tables::Table &sutki, int pipe, const Day &day, bool eMass)
{
    sutki.append();
    sutki.field("N_QorNit").setInt(pipe);
    sutki.field("Dat").setDateTime(day.dat);
    // Stored in thousands: a volume of 10000 becomes 10.
    sutki.field("Rasx").setDouble(day.volume / 1000.0);
    sutki.field("Perep").setDouble(day.differential);
    sutki.field("PP").setString(mark(day.differential));
    sutki.field("Davl").setDouble(day.pressure);
    sutki.field("PD").setString(mark(day.pressure));
    sutki.field("Temp").setDouble(day.temperature);
    sutki.field("PT").setString(mark(day.temperature));
    sutki.field("Plotn").setDouble(day.density);
    sutki.field("E_mass").setBool(eMass);
    sutki.post();
}

// The given text lands directly after Base_Path, so keys at its start belong to the [Files]
// section. Both files are emptied on opening.
bool writeSettings(const QString &home, const QByteArray &files)
{
    QFile tarvenix(home + QStringLiteral("/Tarvenix.ini"));
    QFile ombrel(home + QStringLiteral("/ombrel.ini"));
    if (!tarvenix.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !ombrel.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    tarvenix.write("[Files]\r\nBase_Path=c:\\base\r\n" + files);
    ombrel.write("[qor5]\r\ntype=tarvenix\r\n");
    tarvenix.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void makeIdent(const tables::Database &base, const QString &password)
{
    LiveTables(base, password).Creat(QStringLiteral("ident"));
    tables::Table ident = base.open(QStringLiteral("ident"));
    ident.append();
    ident.field("N_QorNit").setInt(kPipe);
    ident.field("TypeTV").setInt(0);
    ident.field("KontrH").setTime(QTime(9, 0));
    ident.post();
}

// The order of the members matters: each is built from those above it, and they are destroyed in
// reverse, so the intake goes before the setup and the adapter.
struct DailyIntake::Parts {
    NoAlerts alerts;
    TAdapter adapter{alerts};
    IntakeSetup setup = IntakeSetup::of(adapter);
    FoxProTwins twins{adapter.settings(), setup.store.database()};
    LegacyFiles legacyFiles{adapter.settings(), setup.ombrel};
    Decoders decoders;
    std::unique_ptr<PacketIntake> intake;
    std::unique_ptr<LastRecordQuery> queries;
};

DailyIntake::DailyIntake() : parts_(std::make_unique<Parts>())
{
    // The decoders are registered before the intake is given them, and messages are routed only
    // once both handlers exist.
    registerDailyDecoders(parts_->decoders, parts_->twins, parts_->legacyFiles);
    parts_->intake = std::make_unique<PacketIntake>(parts_->setup, parts_->decoders);
    parts_->queries = std::make_unique<LastRecordQuery>(parts_->setup);
    routeIntake(parts_->adapter, *parts_->intake, *parts_->queries);
}

// Defined here because unique_ptr needs the complete Parts to delete it.
DailyIntake::~DailyIntake() = default;

const tables::Database &DailyIntake::base() const
{
    return parts_->setup.store.database();
}

// Waits for the answer to each packet before sending the next. The first one not answered with
// kStored ends the run, and those before it stay stored.
bool DailyIntake::store(const std::vector<QByteArray> &packets)
{
    const std::uint32_t key = PacketKey{'d', 1, 5}.pack();
    for (const QByteArray &packet : packets) {
        if (winmsg::SendCopyData(parts_->adapter.window().hwnd(), 0, key, packet).result != PacketIntake::kStored)
            return false;
    }
    return true;
}

void DailyIntake::letGoTables()
{
    if (const auto &holder = base().options().holder)
        holder->letGoIdle();
}

void DailyIntake::holdTables(const QStringList &names)
{
    // The returned table is dropped at once; the call is made only for the opening itself.
    for (const QString &name : names)
        base().open(name);
}

double secondsOf(const std::function<void()> &work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

namespace {

// Counts all threads of the process, and so the adapter's work as well as the sender's.
double cpuSeconds()
{
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

} // namespace

std::optional<IntakeRun> runIntake(DailyIntake &intake, const std::vector<QByteArray> &packets,
                                   const std::function<void()> &fresh, const QStringList &held)
{
    // Preparing and opening the tables comes before either clock is read, so neither is part of
    // the result.
    fresh();
    intake.holdTables(held);
    IntakeRun run;
    bool stored = false;
    const double cpu = cpuSeconds();
    run.seconds = secondsOf([&] { stored = intake.store(packets); });
    run.cpuSeconds = cpuSeconds() - cpu;
    // A run that stopped early covers fewer packets, so its times are discarded.
    return stored ? std::optional(run) : std::nullopt;
}

} // namespace qm::bench
