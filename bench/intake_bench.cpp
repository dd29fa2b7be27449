// Daily packets through the adapter's intake against the table layer alone: 20
// packets of 100 daily records of one pipe, each packet sent as WM_COPYDATA to the
// adapter's window and stored in one transaction (with the ident look-up, the
// table preparation, the last stored record and the walk), against the same rows
// appended through the table layer in one transaction per packet, in the same run.
// The layer's rows go into a table held open for the whole run, as the adapter
// holds its tables between packets, and, for comparison, into a table opened anew
// for each packet. All three start from the same tables: the identification, made
// once, and an empty daily table, made anew before the clock starts; the intake
// starts with both held open, as a running adapter holds the tables of its last
// packets, and knows the identification it read in the last run. All commit with
// the same durability, once a packet. The three run in turns; the running complex's 258
// window records are there, so that the adapter's lookup for each packet (is a
// viewer there to tell?) costs what it costs in the complex.
#include "bench/complexwindows.h"
#include "bench/dailypackets.h"
#include "bench/pairs.h"
#include "platform/tables/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace qm;
using namespace qm::bench;
using qm::adapter::LiveTables;

namespace {

const QString kPassword = QStringLiteral("_kQ_");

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

// The identification, made once: a running adapter reads it again only after it
// changes.
void freshBase()
{
    QDir(folders().base()).removeRecursively();
    QDir().mkpath(folders().base());
    makeIdent(base(), kPassword);
}

void appendPacket(tables::Table &sutki, const std::vector<Day> &all, int packet)
{
    tables::Transaction scope(sutki);
    for (int i = 0; i < kRecordsPerPacket; ++i)
        writeRow(sutki, kPipe, all[std::size_t(packet * kRecordsPerPacket + i)], true);
    scope.commit();
}

// An empty daily table in place of the last run's, replaced as another program
// replaces a table: a holder of the old file lets it go, and holds the
// identification on.
void freshDaily()
{
    const tables::Database tables = base();
    if (tables.exists(QStringLiteral("sutki")))
        tables.remove(QStringLiteral("sutki"));
    LiveTables(tables, kPassword).Creat(QStringLiteral("sutki"));
}

double layerHeldOpen(const std::vector<Day> &all)
{
    freshDaily();
    tables::Table sutki = base().open(QStringLiteral("sutki"));
    return secondsOf([&] {
        for (int p = 0; p < kPackets; ++p)
            appendPacket(sutki, all, p);
    });
}

double layerPerPacket(const std::vector<Day> &all)
{
    freshDaily();
    return secondsOf([&] {
        for (int p = 0; p < kPackets; ++p) {
            tables::Table sutki = base().open(QStringLiteral("sutki"));
            appendPacket(sutki, all, p);
        }
    });
}

const QStringList kIntakeTables = {QStringLiteral("ident"), QStringLiteral("sutki")};

Ratios againstHeldOpen;
Ratios againstPerPacket;
double adapterCpuPerPacket = 0;

// Each iteration runs the three in turn; its time is the intake's.
void Intake(benchmark::State &state)
{
    const std::vector<Day> all = days();
    const std::vector<QByteArray> packets = bench::packets(all);
    freshBase();
    DailyIntake intake;
    std::vector<double> heldOpen, perPacket, stored, cpu;
    // A round not counted, so that none of the three meets a cold cache.
    layerHeldOpen(all);
    runIntake(intake, packets, freshDaily, kIntakeTables);
    layerPerPacket(all);
    for (auto _ : state) {
        heldOpen.push_back(layerHeldOpen(all));
        const std::optional<IntakeRun> run = runIntake(intake, packets, freshDaily, kIntakeTables);
        perPacket.push_back(layerPerPacket(all));
        if (!run) {
            state.SkipWithError("a packet was not stored");
            return;
        }
        stored.push_back(run->seconds);
        cpu.push_back(run->cpuSeconds / kPackets);
        state.SetIterationTime(run->seconds);
        againstHeldOpen.add(heldOpen.back() / run->seconds);
        againstPerPacket.add(perPacket.back() / run->seconds);
    }
    adapterCpuPerPacket = medianOf(cpu);
    state.counters["held open ms"] = medianOf(heldOpen) * 1e3;
    state.counters["per packet ms"] = medianOf(perPacket) * 1e3;
    state.counters["intake ms"] = medianOf(stored) * 1e3;
    state.counters["CPU us/packet"] = adapterCpuPerPacket * 1e6;
}
BENCHMARK(Intake)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> status = holdWindowsIfAsked(argc, argv))
        return *status;
    QCoreApplication app(argc, argv);
    qputenv("TZ", "UTC");
    qputenv("QUELMAR_HOME", QFile::encodeName(folders().home.path()));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(folders().runtime.path()));
    if (!writeSettings(folders().home.path()))
        return 1;

    ComplexWindows others;
    if (!others.start(1))
        return 1;
    benchmark::Initialize(&argc, argv);
    printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    printLoad("after");
    std::printf("intake rate / table layer rate, table held open: %s\n",
                againstHeldOpen.text(2, "target at least 0.85").c_str());
    std::printf("intake rate / table layer rate, table opened per packet: %s\n", againstPerPacket.text().c_str());
    std::printf("the adapter's CPU per packet of %d records, with %d window records: %.0f us\n", kRecordsPerPacket,
                kComplexWindows, adapterCpuPerPacket * 1e6);
    benchmark::Shutdown();
    return 0;
}
