// Daily packets through the adapter's intake against the table layer alone: 20
// packets of 100 daily records of one pipe, each packet sent as WM_COPYDATA to the
// adapter's window and stored in one transaction (with the ident look-up, the
// table preparation, the last stored record and the walk), against the same rows
// appended through the table layer in one transaction per packet, in the same run.
// The layer's rows go into a table held open for the whole run, as the adapter
// holds its tables between packets, and, for comparison, into a table opened anew
// for each packet. Each run of the intake starts with its tables let go, so that it
// pays for opening them once.
// No daily decoder is built yet: the decoder here writes the fields of a
// Tarvenix-family daily row, as the daily decoder will.
#include "adapter/core/adapter.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/lastrecordquery.h"
#include "common/scanpacket.h"
#include "platform/tables/database.h"
#include "platform/tables/holder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::adapter;

namespace {

constexpr int kPackets = 20;
constexpr int kRecordsPerPacket = 100;
constexpr int kRecordSize = 27;
constexpr int kPipe = 51;
const QString kPassword = QStringLiteral("_kQ_");

// One daily record as its row will hold it.
struct Day {
    QDateTime dat;
    float volume, differential, pressure, temperature, density;
};

std::vector<Day> days()
{
    std::vector<Day> all;
    const QDate first(2001, 1, 1);
    for (int i = 0; i < kPackets * kRecordsPerPacket; ++i) {
        const float v = 1000.0f + float(i);
        all.push_back(
            {QDateTime(first.addDays(i), QTime(9, 0)), v * 10, v / 100, v / 50, v / 200, 0.68f + i % 7 * 0.01f});
    }
    return all;
}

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

QString mark(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 1) ? QStringLiteral(" ") : QStringLiteral("*");
}

void writeRow(tables::Table &sutki, int pipe, const Day &day, bool eMass)
{
    sutki.append();
    sutki.field("N_QorNit").setInt(pipe);
    sutki.field("Dat").setDateTime(day.dat);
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

// The fields a Tarvenix-family daily decoder writes.
class BenchDaily : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return kRecordSize; }
    void decode(PacketContext &context, const RecordCursor &r, PacketTables &tables) override
    {
        writeRow(tables.main(), context.pipeKey,
                 {context.recordTime, r.f32(3), r.f32(11), r.f32(15), r.f32(19), r.f32(23)}, context.eMass);
    }
};

class NoAlerts : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void chromatographStatus(const QStringList &) override {}
};

struct Folders {
    QTemporaryDir home;
    QTemporaryDir runtime;
    QString base() const { return home.filePath(QStringLiteral("base")); }
};

Folders &folders()
{
    static Folders made;
    return made;
}

tables::Database base()
{
    tables::Options options;
    options.passwords = {kPassword};
    return tables::Database(folders().base(), options);
}

void freshTables()
{
    QDir(folders().base()).removeRecursively();
    QDir().mkpath(folders().base());
    LiveTables live(base(), kPassword);
    live.Creat(QStringLiteral("ident"));
    tables::Table ident = base().open(QStringLiteral("ident"));
    ident.append();
    ident.field("N_QorNit").setInt(kPipe);
    ident.field("TypeTV").setInt(0);
    ident.field("KontrH").setTime(QTime(9, 0));
    ident.post();
}

void Intake(benchmark::State &state)
{
    const std::vector<Day> all = days();
    std::vector<QByteArray> packets(kPackets);
    for (int i = 0; i < kPackets * kRecordsPerPacket; ++i)
        packets[std::size_t(i / kRecordsPerPacket)] += record(all[std::size_t(i)]);

    NoAlerts alerts;
    TAdapter adapter(alerts);
    IntakeSetup setup = IntakeSetup::of(adapter);
    Decoders decoders;
    decoders.add("Sytki", std::make_unique<BenchDaily>());
    PacketIntake intake(setup, decoders);
    LastRecordQuery queries(setup);
    routeIntake(adapter, intake, queries);
    const std::uint32_t key = PacketKey{'d', 1, 5}.pack();

    for (auto _ : state) {
        state.PauseTiming();
        setup.store.database().options().holder->letGoIdle();
        freshTables();
        state.ResumeTiming();
        for (const QByteArray &packet : packets) {
            if (winmsg::SendCopyData(adapter.window().hwnd(), 0, key, packet).result != PacketIntake::kStored)
                state.SkipWithError("a packet was not stored");
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(kPackets * kRecordsPerPacket) * state.iterations(), benchmark::Counter::kIsRate);
}

void appendPacket(tables::Table &sutki, const std::vector<Day> &all, int packet)
{
    tables::Transaction scope(sutki);
    for (int i = 0; i < kRecordsPerPacket; ++i)
        writeRow(sutki, kPipe, all[std::size_t(packet * kRecordsPerPacket + i)], true);
    scope.commit();
}

void LayerPerPacket(benchmark::State &state)
{
    const std::vector<Day> all = days();
    for (auto _ : state) {
        state.PauseTiming();
        freshTables();
        LiveTables(base(), kPassword).Creat(QStringLiteral("sutki"));
        state.ResumeTiming();
        for (int p = 0; p < kPackets; ++p) {
            tables::Table sutki = base().open(QStringLiteral("sutki"));
            appendPacket(sutki, all, p);
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(kPackets * kRecordsPerPacket) * state.iterations(), benchmark::Counter::kIsRate);
}

void LayerHeldOpen(benchmark::State &state)
{
    const std::vector<Day> all = days();
    for (auto _ : state) {
        state.PauseTiming();
        freshTables();
        LiveTables(base(), kPassword).Creat(QStringLiteral("sutki"));
        tables::Table sutki = base().open(QStringLiteral("sutki"));
        state.ResumeTiming();
        for (int p = 0; p < kPackets; ++p)
            appendPacket(sutki, all, p);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(kPackets * kRecordsPerPacket) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(LayerPerPacket)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(LayerHeldOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Intake)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the median time of each benchmark and prints the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!seconds_.count("Intake"))
            return;
        if (seconds_.count("LayerHeldOpen"))
            std::printf("intake rate / table layer rate, table held open: %.2f (target: at least 0.50)\n",
                        seconds_["LayerHeldOpen"] / seconds_["Intake"]);
        if (seconds_.count("LayerPerPacket"))
            std::printf("intake rate / table layer rate, table opened per packet: %.2f\n",
                        seconds_["LayerPerPacket"] / seconds_["Intake"]);
    }

  private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TZ", "UTC");
    qputenv("QUELMAR_HOME", QFile::encodeName(folders().home.path()));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(folders().runtime.path()));
    QFile tarvenix(folders().home.filePath(QStringLiteral("Tarvenix.ini")));
    QFile ombrel(folders().home.filePath(QStringLiteral("ombrel.ini")));
    if (!tarvenix.open(QIODevice::WriteOnly) || !ombrel.open(QIODevice::WriteOnly))
        return 1;
    tarvenix.write("[Files]\r\nBase_Path=c:\\base\r\n");
    ombrel.write("[qor5]\r\ntype=tarvenix\r\n");
    tarvenix.close();
    ombrel.close();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
