// The reserve copy made after every stored packet while [Files] Reserv = 1, on a
// daily table of 100 000 rows, against storing the packet itself in the same run:
// a packet of one day's 24 hourly-sized rows of the daily layout appended in one
// transaction to the same table, opened for the packet as the intake opens it.
// The copy replaces the existing reserve copy in place (the steady state: every
// packet after the first), through the table layer's online backup.
#include "bench/medianreporter.h"
#include "adapter/declarations/livetables.h"
#include "adapter/outputs/reservecopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace qm;
using qm::bench::MedianReporter;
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

void StorePacket(benchmark::State &state)
{
    int next = kRows;
    for (auto _ : state) {
        tables::Table sutki = database(folders().base()).open(kTable);
        tables::Transaction scope(sutki);
        for (int i = 0; i < kRowsPerPacket; ++i)
            appendDay(sutki, next++);
        scope.commit();
    }
}

void ReserveCopy(benchmark::State &state)
{
    AdapterSettings settings;
    settings.Reserv = true;
    NoAlerts alerts;
    ReserveCopies reserve(settings, database(folders().base()), database(folders().reserve()), alerts);
    PacketContext context;
    context.letter = 'd';
    for (auto _ : state)
        reserve.packetStored(context, kTable);
    state.counters["MB"] = double(QFileInfo(database(folders().reserve()).filePath(kTable)).size()) / 1e6;
}

BENCHMARK(StorePacket)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReserveCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter([](const MedianReporter::Medians &seconds) {
        if (!seconds.count("StorePacket") || !seconds.count("ReserveCopy"))
            return;
        std::printf("reserve copy of %d rows after a packet: %.1f ms; the packet of %d rows itself: %.1f ms; "
                    "copy / packet: %.1f\n",
                    kRows, seconds.at("ReserveCopy") * 1e3, kRowsPerPacket, seconds.at("StorePacket") * 1e3,
                    seconds.at("ReserveCopy") / seconds.at("StorePacket"));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
