// Daily packets through the adapter's intake against the table layer alone: 20
// packets of 100 daily records of one pipe, each packet sent as WM_COPYDATA to the
// adapter's window and stored in one transaction (with the ident look-up, the
// table preparation, the last stored record and the walk), against the same rows
// appended through the table layer in one transaction per packet, in the same run.
// The layer's rows go into a table held open for the whole run, as the adapter
// holds its tables between packets, and, for comparison, into a table opened anew
// for each packet. Each run of the intake starts with its tables let go, so that it
// pays for opening them once.
#include "bench/dailypackets.h"
#include "bench/medianreporter.h"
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

void freshTables()
{
    QDir(folders().base()).removeRecursively();
    QDir().mkpath(folders().base());
    makeIdent(base(), kPassword);
}

void Intake(benchmark::State &state)
{
    runIntake(state, freshTables);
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
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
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
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(LayerPerPacket)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(LayerHeldOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Intake)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TZ", "UTC");
    qputenv("QUELMAR_HOME", QFile::encodeName(folders().home.path()));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(folders().runtime.path()));
    if (!writeSettings(folders().home.path()))
        return 1;

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter([](const MedianReporter::Medians &seconds) {
        if (!seconds.count("Intake"))
            return;
        if (seconds.count("LayerHeldOpen"))
            std::printf("intake rate / table layer rate, table held open: %.2f (target: at least 0.50)\n",
                        seconds.at("LayerHeldOpen") / seconds.at("Intake"));
        if (seconds.count("LayerPerPacket"))
            std::printf("intake rate / table layer rate, table opened per packet: %.2f\n",
                        seconds.at("LayerPerPacket") / seconds.at("Intake"));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
