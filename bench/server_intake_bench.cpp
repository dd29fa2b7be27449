// Daily packets through the adapter's intake into a table server, against bare
// libpq inserts of the same rows into the same table; beside it, the intake into
// table files against bare sqlite3 inserts into the same file. 20 packets of 100
// daily records of one pipe, each packet one transaction in all four; the bare
// inserts are prepared once per run and given their values as text (libpq, the
// whole packet sent as one pipeline: the fastest bare client makes no round trip
// per row) or bound (sqlite3). Each run starts with the pipe's identification
// alone and the daily table made empty (the bare runs) or left to the intake to
// make. Each intake runs in turns with its bare side, among the running complex's
// 258 window records. The server is a private cluster on the loopback, as the
// tests start it (no fsync: the figure is the work of the client and the server,
// not of the disk).
#include "bench/complexwindows.h"
#include "bench/dailypackets.h"
#include "bench/pairs.h"
#include "platform/tables/database.h"
#include "platform/tables/tests/testserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qm;
using namespace qm::bench;
using qm::adapter::LiveTables;
using qm::tables::test::TestServer;

namespace {

const QString kFilePassword = QStringLiteral("_kQ_");
// The daily table's fields in the order the bare inserts give them.
constexpr const char *kColumns = "N_QorNit, Dat, Rasx, Perep, PP, Davl, PD, Temp, PT, Plotn, E_mass";

// One home folder per backend, each the adapter's as QUELMAR_HOME names it.
struct Home {
    QTemporaryDir home;
    QString base() const { return home.filePath(QStringLiteral("base")); }
    void enter() const { qputenv("QUELMAR_HOME", QFile::encodeName(home.path())); }
};

const Home &filesHome()
{
    static const Home home;
    return home;
}

const Home &serverHome()
{
    static const Home home;
    return home;
}

tables::Database filesBase()
{
    tables::Options options;
    options.passwords = {kFilePassword};
    return tables::Database(filesHome().base(), options);
}

tables::Database serverBase()
{
    tables::Options options;
    options.server = TestServer::shared().connection();
    options.passwords = {TestServer::shared().password()};
    return tables::Database(serverHome().base(), options);
}

// The base with the pipe's identification alone; with `daily`, an empty daily table.
void freshFiles(bool daily)
{
    QDir(filesHome().base()).removeRecursively();
    QDir().mkpath(filesHome().base());
    makeIdent(filesBase(), kFilePassword);
    if (daily)
        LiveTables(filesBase(), kFilePassword).Creat(QStringLiteral("sutki"));
}

void freshServer(bool daily)
{
    TestServer::shared().admin(QStringLiteral("SET client_min_messages = warning; DROP SCHEMA IF EXISTS base CASCADE"));
    makeIdent(serverBase(), TestServer::shared().password());
    if (daily)
        LiveTables(serverBase(), TestServer::shared().password()).Creat(QStringLiteral("sutki"));
}

// The record's time as the layer stores it.
QByteArray datText(const Day &day)
{
    const QDate d = day.dat.date();
    const QTime t = day.dat.time();
    char text[24];
    const int size = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(),
                                   d.day(), t.hour(), t.minute(), t.second(), t.msec());
    return QByteArray(text, size);
}

// A row's values as text, in the order of kColumns.
std::array<QByteArray, 11> rowText(const Day &day)
{
    const auto number = [](double value) { return QByteArray::number(value, 'g', 17); };
    return {QByteArray::number(kPipe), datText(day), number(day.volume / 1000.0), number(day.differential),
            mark(day.differential).toLatin1(), number(day.pressure), mark(day.pressure).toLatin1(),
            number(day.temperature), mark(day.temperature).toLatin1(), number(day.density), QByteArrayLiteral("1")};
}

[[noreturn]] void failed(const char *what, const char *message)
{
    std::fprintf(stderr, "%s: %s\n", what, message);
    std::abort();
}

void exec(PGconn *session, const char *sql)
{
    PGresult *result = PQexec(session, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        failed(sql, PQerrorMessage(session));
    PQclear(result);
}

PGconn *bareSession()
{
    const QByteArray connection = TestServer::shared().connection().toUtf8();
    const QByteArray password = TestServer::shared().password().toUtf8();
    const char *keywords[] = {"dbname", "password", nullptr};
    const char *values[] = {connection.constData(), password.constData(), nullptr};
    PGconn *session = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(session) != CONNECTION_OK)
        failed("connecting", PQerrorMessage(session));
    return session;
}

PGresult *nextResult(PGconn *session, ExecStatusType expected, const char *what)
{
    PGresult *result = PQgetResult(session);
    if (PQresultStatus(result) != expected)
        failed(what, PQerrorMessage(session));
    return result;
}

// One packet as one pipeline: BEGIN, the inserts, COMMIT, then every answer.
void sendPacket(PGconn *session, const std::vector<Day> &all, int packet)
{
    if (PQsendQueryParams(session, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        failed("BEGIN", PQerrorMessage(session));
    for (int i = 0; i < kRecordsPerPacket; ++i) {
        const std::array<QByteArray, 11> row = rowText(all[std::size_t(packet * kRecordsPerPacket + i)]);
        std::array<const char *, 11> values;
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = row[k].constData();
        if (PQsendQueryPrepared(session, "daily", int(values.size()), values.data(), nullptr, nullptr, 0) != 1)
            failed("inserting", PQerrorMessage(session));
    }
    if (PQsendQueryParams(session, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) != 1 ||
        PQpipelineSync(session) != 1)
        failed("COMMIT", PQerrorMessage(session));
    for (int statement = 0; statement < kRecordsPerPacket + 2; ++statement) {
        PQclear(nextResult(session, PGRES_COMMAND_OK, "a statement of the pipeline"));
        PQclear(PQgetResult(session)); // the end of this statement's results
    }
    PQclear(nextResult(session, PGRES_PIPELINE_SYNC, "the end of the pipeline"));
}

double bareLibpq(PGconn *session, const std::vector<Day> &all)
{
    freshServer(true);
    return secondsOf([&] {
        // The rows relation of the layer's daily table, as a bare client writes it.
        const QByteArray insert = QByteArray("INSERT INTO base.\"sutki#\" (") + kColumns +
                                  ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)";
        PGresult *prepared = PQprepare(session, "daily", insert.constData(), 0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            failed("preparing", PQerrorMessage(session));
        PQclear(prepared);
        if (PQenterPipelineMode(session) != 1)
            failed("pipeline mode", PQerrorMessage(session));
        for (int packet = 0; packet < kPackets; ++packet)
            sendPacket(session, all, packet);
        PQexitPipelineMode(session);
        exec(session, "DEALLOCATE daily");
    });
}

void check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        failed("sqlite", sqlite3_errmsg(db));
}

double bareSqlite(const std::vector<Day> &all)
{
    freshFiles(true);
    return secondsOf([&] {
        // The layer's daily file, written as the layer writes it: WAL, a full sync.
        sqlite3 *db = nullptr;
        check(sqlite3_open(QFile::encodeName(filesBase().filePath(QStringLiteral("sutki"))).constData(), &db), db);
        check(sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
        const QByteArray insertSql =
            QByteArray("INSERT INTO sutki (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        sqlite3_stmt *insert = nullptr;
        check(sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr), db);
        for (int packet = 0; packet < kPackets; ++packet) {
            check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
            for (int i = 0; i < kRecordsPerPacket; ++i) {
                const Day &day = all[std::size_t(packet * kRecordsPerPacket + i)];
                const QByteArray dat = datText(day);
                const QByteArray marks[] = {mark(day.differential).toLatin1(), mark(day.pressure).toLatin1(),
                                            mark(day.temperature).toLatin1()};
                sqlite3_bind_int(insert, 1, kPipe);
                sqlite3_bind_text(insert, 2, dat.constData(), int(dat.size()), SQLITE_STATIC);
                sqlite3_bind_double(insert, 3, day.volume / 1000.0);
                sqlite3_bind_double(insert, 4, day.differential);
                sqlite3_bind_text(insert, 5, marks[0].constData(), 1, SQLITE_STATIC);
                sqlite3_bind_double(insert, 6, day.pressure);
                sqlite3_bind_text(insert, 7, marks[1].constData(), 1, SQLITE_STATIC);
                sqlite3_bind_double(insert, 8, day.temperature);
                sqlite3_bind_text(insert, 9, marks[2].constData(), 1, SQLITE_STATIC);
                sqlite3_bind_double(insert, 10, day.density);
                sqlite3_bind_int(insert, 11, 1);
                check(sqlite3_step(insert), db);
                sqlite3_reset(insert);
            }
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    });
}

Ratios onServer;
Ratios onFiles;

// Each iteration is a pair, the bare side first; its time is the intake's.
void pairs(benchmark::State &state, const Home &home, Ratios &ratios, const std::function<double()> &bare,
           const std::function<void()> &fresh)
{
    home.enter();
    const std::vector<QByteArray> packets = bench::packets(days());
    DailyIntake intake;
    // The tables go with their folder or schema: the intake lets go of them first.
    const auto freshUnheld = [&] {
        intake.letGoTables();
        fresh();
    };
    std::vector<double> bareTimes, intakeTimes;
    bare(); // a pair not counted, so that neither side meets a cold cache
    runIntake(intake, packets, freshUnheld);
    for (auto _ : state) {
        bareTimes.push_back(bare());
        const std::optional<IntakeRun> run = runIntake(intake, packets, freshUnheld);
        if (!run) {
            state.SkipWithError("a packet was not stored");
            return;
        }
        intakeTimes.push_back(run->seconds);
        state.SetIterationTime(run->seconds);
        ratios.add(bareTimes.back() / run->seconds);
    }
    state.counters["bare ms"] = medianOf(bareTimes) * 1e3;
    state.counters["intake ms"] = medianOf(intakeTimes) * 1e3;
}

void IntakeOnServer(benchmark::State &state)
{
    const std::vector<Day> all = days();
    PGconn *session = bareSession();
    pairs(state, serverHome(), onServer, [&] { return bareLibpq(session, all); }, [] { freshServer(false); });
    PQfinish(session);
}

void IntakeOnFiles(benchmark::State &state)
{
    const std::vector<Day> all = days();
    pairs(state, filesHome(), onFiles, [&] { return bareSqlite(all); }, [] { freshFiles(false); });
}

BENCHMARK(IntakeOnServer)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(IntakeOnFiles)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void printRatios()
{
    std::printf("server: intake rate / bare pipelined libpq rate: %s\n", onServer.text().c_str());
    std::printf("files: intake rate / bare sqlite3 rate: %s\n", onFiles.text().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> status = holdWindowsIfAsked(argc, argv))
        return *status;
    QCoreApplication app(argc, argv);
    qputenv("TZ", "UTC");
    const QByteArray serverFiles = QStringLiteral("TableServer=%1\r\nTablePassword=%2\r\n")
                                       .arg(TestServer::shared().connection(), TestServer::shared().password())
                                       .toUtf8();
    if (!writeSettings(filesHome().home.path()) || !writeSettings(serverHome().home.path(), serverFiles) ||
        !QDir().mkpath(filesHome().base()) || !QDir().mkpath(serverHome().base()))
        return 1;

    // One runtime folder for both homes, with the complex's windows.
    const QTemporaryDir runtime;
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ComplexWindows others;
    if (!others.start(1))
        return 1;
    benchmark::Initialize(&argc, argv);
    printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    printLoad("after");
    printRatios();
    benchmark::Shutdown();
    return 0;
}
