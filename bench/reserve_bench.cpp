// The reserve copy made after every stored packet while [Files] Reserv = 1, on a
// daily table of 100 000 rows, against storing the packet itself, in turns in the
// same run, as the adapter does them: a packet of one day's 24 hourly-sized rows
// of the daily layout appended in one transaction to the same table, held open as
// the adapter holds its live tables, then the copy. The copy replaces the
// existing reserve copy in place (the steady state: every packet after the
// first), through the table layer's online backup.
#include "adapter/declarations/livetables.h"
#include "adapter/outputs/reservecopies.h"
#include "bench/pairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qm;
using namespace qm::adapter;

namespace {

constexpr int kRows = 100000;
constexpr int kRowsPerPacket = 24;
const QString kPassword = QStringLiteral("_kQ_");
const QString kTable = QStringLiteral("sutki");

class NoAlerts : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void tableMadeAnew(const QString &, const QString &) override {}
    void chromatographStatus(const QStringList &) override {}
};

struct Folders {
    QTemporaryDir root;
    QString base() const { return root.filePath(QStringLiteral("base")); }
    QString reserve() const { return root.filePath(QStringLiteral("rez")); }
};

Folders &folders()
{
    static Folders made;
    return made;
}

tables::Database database(const QString &folder)
{
    tables::Options options;
    options.passwords = {kPassword};
    return tables::Database(folder, options);
}

void appendDay(tables::Table &sutki, int i)
{
    sutki.append();
    sutki.field("N_QorNit").setInt(10 * (1 + i % 250) + 1);
    sutki.field("Nitka").setInt(1);
    const QDateTime dat(QDate(2000, 1, 1).addDays(i / 250), QTime(9, 0));
    sutki.field("Dat").setDateTime(dat);
    sutki.field("Dat_End").setDateTime(dat.addDays(1));
    sutki.field("Rasx").setDouble(1000.0 + i);
    sutki.field("Davl").setDouble(5.5 + i % 10);
    sutki.field("PD").setString(QStringLiteral(" "));
    sutki.field("Temp").setDouble(12.25);
    sutki.field("PT").setString(QStringLiteral(" "));
    sutki.field("Perep").setDouble(20.5);
    sutki.field("PP").setString(QStringLiteral("'"));
    sutki.field("Plotn").setDouble(0.68);
    sutki.field("PL").setString(QStringLiteral(" "));
    sutki.field("Teplo").setDouble(1.5);
    sutki.field("Energy").setDouble(2.5);
    sutki.field("Index").setInt(i);
    sutki.field("Av").setString(QStringLiteral(" "));
    sutki.field("Vm").setString(QStringLiteral(" "));
    sutki.field("E_mass").setBool(true);
    sutki.post();
}

// The live daily table with its 100 000 rows, and its first reserve copy.
void prepare()
{
    QDir().mkpath(folders().base());
    QDir().mkpath(folders().reserve());
    LiveTables(database(folders().base()), kPassword).Creat(kTable);
    tables::Table sutki = database(folders().base()).open(kTable);
    tables::Transaction scope(sutki);
    for (int i = 0; i < kRows; ++i)
        appendDay(sutki, i);
    scope.commit();
    database(folders().base()).copy(kTable, database(folders().reserve()), kTable);
}

double secondsOf(const std::function<void()> &work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

qm::bench::Ratios copyToPacket;

// Each iteration is a pair: a packet, then its reserve copy; its time is the copy's.
void PacketThenCopy(benchmark::State &state)
{
    AdapterSettings settings;
    settings.Reserv = true;
    NoAlerts alerts;
    ReserveCopies reserve(settings, database(folders().base()), database(folders().reserve()), alerts);
    PacketContext context;
    context.letter = 'd';
    tables::Table sutki = database(folders().base()).open(kTable);
    int next = kRows;
    const auto storePacket = [&] {
        tables::Transaction scope(sutki);
        for (int i = 0; i < kRowsPerPacket; ++i)
            appendDay(sutki, next++);
        scope.commit();
    };
    std::vector<double> packets, copies;
    for (auto _ : state) {
        packets.push_back(secondsOf(storePacket));
        copies.push_back(secondsOf([&] { reserve.packetStored(context, kTable, nullptr); }));
        state.SetIterationTime(copies.back());
        copyToPacket.add(copies.back() / packets.back());
    }
    state.counters["packet ms"] = qm::bench::medianOf(packets) * 1e3;
    state.counters["copy ms"] = qm::bench::medianOf(copies) * 1e3;
    state.counters["MB"] = double(QFileInfo(database(folders().reserve()).filePath(kTable)).size()) / 1e6;
}
BENCHMARK(PacketThenCopy)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    qm::bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printLoad("after");
    std::printf("reserve copy of %d rows after a packet of %d rows / the packet itself: %s\n", kRows, kRowsPerPacket,
                copyToPacket.text(1).c_str());
    benchmark::Shutdown();
    return 0;
}
