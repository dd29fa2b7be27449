// Appending a day's worth of daily rows: 100 000 rows of the daily table layout in one
// transaction, through the table layer and through raw SQLite prepared inserts, in
// turns in the same run. Prints the layer's rate as a share of the raw rate, and
// what the password check costs the first open of a protected table.
#include "bench/pairs.h"
#include "platform/tables/database.h"
#include "platform/tables/sqlite.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <time.h>

using namespace qm::tables;

namespace {

constexpr int kRows = 100000;

// The 32 columns of the daily table. Their order is a contract with raw(), which binds by position
// counted from 1: moving a field here means renumbering the binds there. The layer's side goes by
// name and does not depend on the order.
FieldList sutkiFields()
{
    const auto f = [](const char *name, FieldType type = FieldType::Float, int size = 0) {
        return FieldDef{QString::fromLatin1(name), type, size};
    };
    const FieldType A = FieldType::Alpha;
    return {f("N_QorNit", FieldType::Long),
            f("Nitka", FieldType::Short),
            f("Dat", FieldType::Timestamp),
            f("Dat_End", FieldType::Timestamp),
            f("Rasx"),
            f("Davl"),
            f("PD", A, 1),
            f("Temp"),
            f("PT", A, 1),
            f("Perep"),
            f("PP", A, 1),
            f("Plotn"),
            f("PL", A, 1),
            f("Teplo"),
            f("Energy"),
            f("SchN", FieldType::Long),
            f("SchF"),
            f("QSU"),
            f("QRU"),
            f("EnergyAv"),
            f("DlitAv"),
            f("DlitAv1"),
            f("Index", FieldType::Long),
            f("nAv", FieldType::Long),
            f("SchBeg"),
            f("QsuEnd"),
            f("QsuAvEnd"),
            f("EnergyEnd"),
            f("EnergyAvEnd"),
            f("Av", A, 1),
            f("Vm", A, 1),
            f("E_mass", FieldType::Logical)};
}

// What a decoder has in hand for one record.
struct Record {
    int pipe;
    int run;
    QDateTime dat;
    QDateTime datEnd;
    // In the order of kFloatFields, which is also the order of floatColumns in raw().
    double floats[18];
    // SchN, Index and nAv, in that order.
    int longs[3];
    // One value written to all six columns of kMarkFields.
    QString mark;
    bool eMass;
};

// Built once, on the first call, and then shared by both sides, so that they store the same values
// and neither pays for making them.
const std::vector<Record> &records()
{
    static const std::vector<Record> all = [] {
        std::vector<Record> made(kRows);
        const QDateTime start(QDate(2020, 1, 1), QTime(10, 0));
        for (int i = 0; i < kRows; ++i) {
            Record &r = made[i];
            // The remainder is taken before the multiplication: row 100 gives 1000 + 3 * 10 + 1 =
            // 1031, with run 1 and, as 100 / 97 is 1, the date 2020-01-02 10:00.
            r.pipe = 1000 + i % 97 * 10 + i % 3;
            r.run = i % 3;
            r.dat = start.addDays(i / 97);
            r.datEnd = r.dat.addDays(1);
            for (int k = 0; k < 18; ++k)
                r.floats[k] = (i + 1) * 0.001 * (k + 1);
            r.longs[0] = i;
            r.longs[1] = i * 7;
            r.longs[2] = i % 11;
            r.mark = i % 5 ? QStringLiteral(" ") : QStringLiteral("*");
            r.eMass = i % 2;
        }
        return made;
    }();
    return all;
}

// Parallel to Record::floats and to floatColumns in raw(): the third name, Temp, is column 8
// there. A change of order in one of them must be made in the others, or the two sides store
// different rows.
const char *const kFloatFields[18] = {"Rasx",    "Davl",   "Temp",   "Perep",    "Plotn",     "Teplo",
                                      "Energy",  "SchF",   "QSU",    "QRU",      "EnergyAv",  "DlitAv",
                                      "DlitAv1", "SchBeg", "QsuEnd", "QsuAvEnd", "EnergyEnd", "EnergyAvEnd"};
const char *const kMarkFields[6] = {"PD", "PT", "PP", "PL", "Av", "Vm"};

// Fills all 32 fields of one row, finding each by its name on every row as a decoder would, so
// those lookups are part of the layer's measured time.
void appendThroughLayer(Table &table, const Record &r)
{
    table.append();
    table.field("N_QorNit").setInt(r.pipe);
    table.field("Nitka").setInt(r.run);
    table.field("Dat").setDateTime(r.dat);
    table.field("Dat_End").setDateTime(r.datEnd);
    for (int k = 0; k < 18; ++k)
        table.field(kFloatFields[k]).setDouble(r.floats[k]);
    table.field("SchN").setInt(r.longs[0]);
    table.field("Index").setInt(r.longs[1]);
    table.field("nAv").setInt(r.longs[2]);
    for (const char *mark : kMarkFields)
        table.field(mark).setString(r.mark);
    table.field("E_mass").setBool(r.eMass);
    table.post();
}

double secondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Times the layer on a new table in a folder of its own. Creating and opening the table come
// before the clock; the transaction's start, all the rows and the commit fall within it, matching
// BEGIN to COMMIT in raw(). The folder is declared first, so it is removed only after the table
// and the database objects are gone.
double layer()
{
    QTemporaryDir dir;
    const Database database(dir.path());
    database.create(QStringLiteral("sutki"), sutkiFields());
    Table table = database.open(QStringLiteral("sutki"));

    const auto begin = std::chrono::steady_clock::now();
    Transaction packet(table);
    for (const Record &r : records())
        appendThroughLayer(table, r);
    packet.commit();
    return secondsSince(begin);
}

// --- the same with SQLite alone ----------------------------------------------

void check(int code, sqlite3 *db)
{
    // SQLite has three codes for success: OK from most calls, DONE from a finished step and ROW
    // from a step with data.
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The digits written by hand: the bare side formats as fast as a program can.
void putDigits(char *out, int number, int width)
{
    // Fills from the right and pads with zeros: 7 in width 2 becomes "07". Digits beyond the width
    // are dropped, so the number must fit and not be negative; the dates of records() all have
    // four-digit years.
    for (int i = width - 1; i >= 0; --i, number /= 10)
        out[i] = char('0' + number % 10);
}

// Writes exactly 23 characters and no closing zero, so the caller must pass the returned length
// on. Row 100 gives "2020-01-02 10:00:00.000".
int timestampText(char *out, const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The template supplies the separators; the calls below overwrite only the digits.
    std::memcpy(out, "0000-00-00 00:00:00.000", 23);
    putDigits(out, d.year(), 4);
    putDigits(out + 5, d.month(), 2);
    putDigits(out + 8, d.day(), 2);
    putDigits(out + 11, t.hour(), 2);
    putDigits(out + 14, t.minute(), 2);
    putDigits(out + 17, t.second(), 2);
    putDigits(out + 20, t.msec(), 3);
    return 23;
}

// The same rows through one prepared statement, again in a new folder, with the file, the table
// and the statement made before the clock starts. Any failing open, prepare, exec or step ends the
// program through check().
double raw(const FieldList &fields)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("sutki.DB"))).constData(), &db), db);
    // With WAL, FULL makes the commit wait for the log to be synced, so the raw time includes that
    // wait.
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr), db);
    const QByteArray create = QStringLiteral("CREATE TABLE sutki (%1)").arg(columnsSql(fields)).toUtf8();
    check(sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr), db);
    QStringList marks;
    // One placeholder per field; the INSERT names no columns, so the values fall into the layout's
    // order.
    for (int i = 0; i < fields.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray insertSql = QStringLiteral("INSERT INTO sutki VALUES (%1)").arg(marks.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr), db);

    const auto begin = std::chrono::steady_clock::now();
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. These buffers, and the mark
    // inside the loop, must therefore stay unchanged until sqlite3_step has run; they are refilled
    // only for the next row.
    char dat[24], datEnd[24];
    for (const Record &r : records()) {
        // Columns in the order of the layout.
        sqlite3_bind_int(insert, 1, r.pipe);
        sqlite3_bind_int(insert, 2, r.run);
        sqlite3_bind_text(insert, 3, dat, timestampText(dat, r.dat), SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, datEnd, timestampText(datEnd, r.datEnd), SQLITE_STATIC);
        const QByteArray mark = r.mark.toUtf8();
        // Positions of the Float columns in sutkiFields(), in the order of Record::floats.
        const int floatColumns[18] = {5, 6, 8, 10, 12, 14, 15, 17, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29};
        for (int k = 0; k < 18; ++k)
            sqlite3_bind_double(insert, floatColumns[k], r.floats[k]);
        for (int column : {7, 9, 11, 13, 30, 31})
            sqlite3_bind_text(insert, column, mark.constData(), int(mark.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 16, r.longs[0]);
        sqlite3_bind_int(insert, 23, r.longs[1]);
        sqlite3_bind_int(insert, 24, r.longs[2]);
        sqlite3_bind_int(insert, 32, r.eMass ? 1 : 0);
        check(sqlite3_step(insert), db);
        // A stepped statement must be reset before it can be bound again. Reset keeps the old
        // bindings, but each row binds all 32 columns, so nothing carries over.
        sqlite3_reset(insert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // Read before closing: the last connection to a WAL database checkpoints it on close, and that
    // work stays out of the figure. In layer() too the table closes after its clock is read.
    const double seconds = secondsSince(begin);

    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

// Each ratio is raw time over layer time, which for equal rows is the layer's rate over the raw
// rate: 0.8 s raw against 1.0 s through the layer gives 0.80.
qm::bench::Ratios layerToRaw;

// Each iteration is a pair, raw SQLite first; its time is the layer's.
void LayerAgainstRaw(benchmark::State &state)
{
    const FieldList fields = sutkiFields();
    std::vector<double> rawTimes, layerTimes;
    raw(fields); // a pair not counted, so that neither side meets a cold cache
    layer();
    for (auto _ : state) {
        rawTimes.push_back(raw(fields));
        layerTimes.push_back(layer());
        // The loop body also contains the raw run, so the layer's time is reported by hand, as
        // UseManualTime expects.
        state.SetIterationTime(layerTimes.back());
        layerToRaw.add(rawTimes.back() / layerTimes.back());
    }
    state.counters["raw ms"] = qm::bench::medianOf(rawTimes) * 1e3;
    state.counters["layer ms"] = qm::bench::medianOf(layerTimes) * 1e3;
}
BENCHMARK(LayerAgainstRaw)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The check value of the password as the first open of a protected table derives
// it: each salt anew, as each program meets it once.
double passwordCheckSeconds = 0;

// The derivation is all computing: its CPU time is what a quiet machine would wait.
double threadCpuSeconds()
{
    // Counts the calling thread alone, so time spent waiting for a processor is left out, and so
    // would be work done on another thread.
    timespec cpu{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

void PasswordCheck(benchmark::State &state)
{
    // Counted up before each use, so the salts are "1", "2" and so on, and no derivation can reuse
    // the result of an earlier one.
    quint32 salt = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const double begin = threadCpuSeconds();
        const QByteArray value = qm::tables::detail::passwordHash(QByteArray::number(++salt), QStringLiteral("_kQ_"));
        times.push_back(threadCpuSeconds() - begin);
        // Marks the result as used, so that the compiler cannot drop the derivation as dead work.
        benchmark::DoNotOptimize(value.data());
    }
    // Kept in seconds for main(), which prints it in milliseconds after the run.
    passwordCheckSeconds = qm::bench::medianOf(times);
}
BENCHMARK(PasswordCheck)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    records(); // made before either is timed
    benchmark::Initialize(&argc, argv);
    qm::bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    qm::bench::printLoad("after");
    // The target and the goal are only printed; the exit status is 0 whether or not the figures
    // meet them.
    std::printf("layer rate / raw SQLite rate: %s\n", layerToRaw.text(2, "target at least 0.80").c_str());
    std::printf("the password check of a protected table's first open: %.0f ms of CPU (goal at most 100)\n",
                passwordCheckSeconds * 1e3);
    benchmark::Shutdown();
    return 0;
}
