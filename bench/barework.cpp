/*
 * Runs the viewer's database and drawing work with direct SQLite and QPainter calls.
 * BareLiveTables opens source files and prepares their statements on first use; a view takes a
 * bound statement from it and copies the rows into Sgraf inside one transaction. BareWorkTables
 * loads the other report tables' rows into memory when it is built, and a report writes them back
 * and reads the printed tables. A statement must be reset with again() before it is reused, and
 * must be gone before its file closes. SQLite failures end the program through BareFile::check.
 */
#include "bench/barework.h"

#include "platform/report/render.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qm::bench {

namespace {

QByteArray quoted(const QByteArray &name)
{
    return '"' + name + '"';
}

// DAT's bound as a view binds it.
QByteArray datText(const QDateTime &moment)
{
    // The fields run from year to millisecond at fixed width, so comparing two such texts gives
    // the same order as comparing the times.
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
}

// The daily and hourly tables in date order, the event tables in stored order, as
// the views search them.
QByteArray periodOrder(const QString &table)
{
    // The rowid settles the order of rows with an equal Dat.
    return table == QLatin1String("avar") || table == QLatin1String("vmesh") ? "rowid" : "Dat, rowid";
}

using Value = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;
using Row = std::vector<Value>;

} // namespace

// --- files and statements ---------------------------------------------------------

BareFile::BareFile(const QString &path, bool readOnly)
{
    // NOMUTEX leaves out SQLite's lock on the connection, so a file and its statements must be
    // used by one thread at a time.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr));
}

BareFile::~BareFile()
{
    // SQLite refuses to close a connection that still has statements, so owners declare the file
    // before its statements and destroy it after them.
    sqlite3_close(db_);
}

void BareFile::exec(const QByteArray &sql)
{
    check(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr));
}

void BareFile::check(int code) const
{
    // A row and the end of the rows count as success too, so that step can pass its code through
    // unchanged.
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return;
    // The handle is null when SQLite could not even allocate the connection; the code alone then
    // gives the message.
    std::fprintf(stderr, "bare sqlite: %s\n", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    std::abort();
}

BareStatement::BareStatement(BareFile &file, const QByteArray &sql) : file_(file)
{
    // PERSISTENT tells SQLite that the statement will be kept for long and used often. Only the
    // first statement in the text is compiled.
    file_.check(sqlite3_prepare_v3(file_.db(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                                   nullptr));
}

BareStatement::~BareStatement()
{
    sqlite3_finalize(stmt_);
}

sqlite3_stmt *BareStatement::again()
{
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings; once they are cleared, a parameter that is not bound
    // again is NULL.
    sqlite3_clear_bindings(stmt_);
    return stmt_;
}

bool BareStatement::step()
{
    const int code = sqlite3_step(stmt_);
    file_.check(code);
    return code == SQLITE_ROW;
}

void BareStatement::run()
{
    again();
    step();
}

// Goes on from where the statement stands and does not reset it, so the caller calls again() and
// binds first. Text adds its length in bytes to the sum, other values their number, and NULL adds
// 0.
int BareStatement::readThrough()
{
    int rows = 0;
    double sum = 0;
    const int columns = sqlite3_column_count(stmt_);
    while (step()) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(stmt_, column) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(stmt_, column);
            else
                sum += sqlite3_column_double(stmt_, column);
        }
    }
    // What was read is used, so that no compiler drops the reading.
    volatile double used = sum;
    (void)used;
    return rows;
}

int BareStatement::column(const char *name) const
{
    // The index counts from 0, as the sqlite3_column functions expect.
    for (int column = 0; column < sqlite3_column_count(stmt_); ++column) {
        if (sqlite3_stricmp(sqlite3_column_name(stmt_, column), name) == 0)
            return column;
    }
    std::fprintf(stderr, "bare sqlite: no column %s\n", name);
    std::abort();
}

// --- the live tables ----------------------------------------------------------------

BareLiveTables::BareLiveTables(const QString &base) : base_(base) {}

BareFile &BareLiveTables::file(const QString &table)
{
    // A name not seen before gives an empty pointer, filled at once. Map entries stay where they
    // are, so references handed out earlier remain valid as tables are added.
    std::unique_ptr<BareFile> &file = files_[table];
    if (!file)
        file = std::make_unique<BareFile>(base_ + QLatin1Char('/') + table + QStringLiteral(".DB"), true);
    return *file;
}

// The upper bound is left out: from 1 January to 1 February takes 31 January 23:59:59.999 but not
// 1 February 00:00. A second call for the same table resets the same statement, so the first
// result must have been read by then.
BareStatement &BareLiveTables::period(const QString &table, const PeriodRows &rows)
{
    std::unique_ptr<BareStatement> &statement = periods_[table];
    if (!statement)
        statement = std::make_unique<BareStatement>(
            file(table), "SELECT * FROM " + quoted(table.toLatin1()) +
                             " WHERE N_QorNit = ? AND Dat >= ? AND Dat < ? ORDER BY " + periodOrder(table));
    sqlite3_stmt *select = statement->again();
    const QByteArray from = datText(rows.from), to = datText(rows.to);
    sqlite3_bind_int(select, 1, rows.pipeKey);
    // SQLite copies the texts, because from and to are gone when the caller steps the statement.
    sqlite3_bind_text(select, 2, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(select, 3, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    return *statement;
}

void BareLiveTables::readRow(const QString &table, int pipeKey)
{
    std::unique_ptr<BareStatement> &statement = rows_[table];
    if (!statement)
        statement = std::make_unique<BareStatement>(
            file(table), "SELECT * FROM " + quoted(table.toLatin1()) + " WHERE N_QorNit = ? LIMIT 1");
    sqlite3_bind_int(statement->again(), 1, pipeKey);
    statement->readThrough();
}

// --- the work tables ----------------------------------------------------------------

// One work table: its file with the work tables' durability, its statements, and
// the rows the viewer's report wrote into it.
struct BareWorkTables::Table {
    // Declared before the statements, so that it is destroyed after them.
    std::unique_ptr<BareFile> file;
    std::unique_ptr<BareStatement> empty, insert, all;
    std::vector<Row> rows;

    Table(const QString &viewerWork, const QString &folder, const QByteArray &name)
    {
        const QString fileName = QString::fromLatin1(name) + QStringLiteral(".DB");
        // Needed only while the constructor runs; the two statements on it are declared later and
        // so finalized before it closes.
        BareFile viewer(viewerWork + QLatin1Char('/') + fileName, true);
        file = std::make_unique<BareFile>(folder + QLatin1Char('/') + fileName, false);
        // As the viewer's scratch tables: a log, commits that need not reach the disk
        // at once, freed pages not zeroed.
        file->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA secure_delete = FAST");
        // A table comes before its indexes in this order. Automatic indexes have no SQL text and
        // arise with their table. The copy must not hold the tables yet, or CREATE fails and the
        // program aborts.
        BareStatement schema(viewer, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
        schema.again();
        while (schema.step())
            file->exec(reinterpret_cast<const char *>(sqlite3_column_text(schema.get(), 0)));
        BareStatement written(viewer, "SELECT * FROM " + quoted(name));
        written.again();
        const int columns = sqlite3_column_count(written.get());
        QByteArrayList names, marks;
        for (int column = 0; column < columns; ++column) {
            // Naming the columns in result order ties parameter n + 1 to column n, which rewrite
            // and parameterOf rely on. Columns A and B give ("A", "B") VALUES (?, ?).
            names << quoted(sqlite3_column_name(written.get(), column));
            marks << "?";
        }
        while (written.step()) {
            Row &row = rows.emplace_back();
            // A column's value lasts only until the next step, so the row keeps duplicates, each
            // freed by its own deleter.
            for (int column = 0; column < columns; ++column)
                row.emplace_back(sqlite3_value_dup(sqlite3_column_value(written.get(), column)), &sqlite3_value_free);
        }
        empty = std::make_unique<BareStatement>(*file, "DELETE FROM " + quoted(name));
        insert = std::make_unique<BareStatement>(*file, "INSERT INTO " + quoted(name) + " (" + names.join(", ") +
                                                            ") VALUES (" + marks.join(", ") + ")");
        all = std::make_unique<BareStatement>(*file, "SELECT * FROM " + quoted(name) + " ORDER BY rowid");
    }

    // Emptied and given again the rows the viewer's report wrote, in one transaction.
    void rewrite()
    {
        // One transaction means one commit for the whole table instead of one for each row.
        file->exec("BEGIN");
        empty->run();
        for (const Row &row : rows) {
            sqlite3_stmt *statement = insert->again();
            for (std::size_t column = 0; column < row.size(); ++column)
                sqlite3_bind_value(statement, int(column) + 1, row[column].get());
            insert->step();
        }
        file->exec("COMMIT");
    }

    int readThrough()
    {
        all->again();
        return all->readThrough();
    }
};

// The fields of a view's row that go into Sgraf: the source's column and Sgraf's,
// by name; Stroka numbers the rows when the view numbers them.
struct BareWorkTables::Graph {
    std::vector<std::pair<const char *, const char *>> fields;
    bool numbered = false;
    // Found at the first row: the statements are prepared once.
    std::vector<std::pair<int, int>> columns = {};
    // Stays 0 until the first row is seen; parameters count from 1.
    int stroka = 0;
};

namespace {

// Source name first, Sgraf's second. Only Dat_End and DatE differ by more than case, which the
// column search ignores.
const std::vector<std::pair<const char *, const char *>> kGraphFields = {
    {"Dat", "Dat"},     {"Dat_End", "DatE"}, {"Rasx", "Rasx"}, {"Davl", "Davl"}, {"Temp", "Temp"},
    {"Perep", "Perep"}, {"Plotn", "Plotn"},  {"PD", "Pd"},     {"PT", "Pt"},     {"PP", "Pp"},
    {"PL", "Pl"},       {"Av", "Av"},        {"Vm", "Vm"}};

// A parameter's index in an INSERT that names Sgraf's columns in their order.
int parameterOf(BareStatement &all, const char *column)
{
    // Columns count from 0 and parameters from 1, so the first column is parameter 1.
    return all.column(column) + 1;
}

} // namespace

BareWorkTables::BareWorkTables(const QString &viewerWork, const QString &folder)
{
    for (const char *name : {"Sgraf", "RepHead", "TabNak", "TabNakCV", "StrAV", "StrVm"})
        tables_[QString::fromLatin1(name)] = std::make_unique<Table>(viewerWork, folder, name);
    // Each Graph copies the list, so the two fields added to the hourly one do not reach the daily
    // one.
    daily_ = std::make_unique<Graph>(Graph{kGraphFields});
    hourly_ = std::make_unique<Graph>(Graph{kGraphFields, true});
    hourly_->fields.insert(hourly_->fields.end(), {{"Teplo", "Teplo"}, {"Energy", "Energy"}});
}

// Defined here, where Table and Graph are complete types, as their unique_ptrs need for deletion.
BareWorkTables::~BareWorkTables() = default;

BareWorkTables::Table &BareWorkTables::table(const char *name)
{
    // A name that the constructor did not load makes at() throw.
    return *tables_.at(QString::fromLatin1(name));
}

// Expects a source already bound and not yet stepped, as period returns it. The column indexes
// stay in graph for later calls, so one Graph must keep to one source table. With no rows, Sgraf
// ends up empty and the result is 0.
int BareWorkTables::graphRows(BareStatement &source, Graph &graph)
{
    Table &sgraf = table("Sgraf");
    sgraf.file->exec("BEGIN");
    sgraf.empty->run();
    int rows = 0;
    while (source.step()) {
        // Done inside the loop, so a source without rows leaves the search to a later call.
        if (graph.columns.empty()) {
            for (const auto &[from, to] : graph.fields)
                graph.columns.emplace_back(source.column(from), parameterOf(*sgraf.all, to));
            graph.stroka = parameterOf(*sgraf.all, "Stroka");
        }
        sqlite3_stmt *insert = sgraf.insert->again();
        sqlite3_stmt *row = source.get();
        // The values go straight from the source's current row into the insert, before the source
        // steps on. Columns of Sgraf that are not listed stay NULL, as again() cleared the
        // bindings.
        for (const auto &[from, to] : graph.columns)
            sqlite3_bind_value(insert, to, sqlite3_column_value(row, from));
        ++rows;
        if (graph.numbered) {
            char number[16];
            // snprintf returns the length, so row 12 is bound as the two bytes "12". SQLite copies
            // them, because the buffer is gone before the insert steps. Sixteen bytes hold any
            // 32-bit int.
            sqlite3_bind_text(insert, graph.stroka, number, std::snprintf(number, sizeof number, "%d", rows),
                              SQLITE_TRANSIENT);
        }
        sgraf.insert->step();
    }
    sgraf.file->exec("COMMIT");
    return rows;
}

int BareWorkTables::dailyView(BareLiveTables &live, const PeriodRows &rows)
{
    // These reads stand for work alone: their row counts are dropped, and only Sgraf's count is
    // returned.
    live.read(QStringLiteral("avar"), rows);
    live.read(QStringLiteral("vmesh"), rows);
    return graphRows(live.period(QStringLiteral("sutki"), rows), *daily_);
}

int BareWorkTables::hourlyView(BareLiveTables &live, const PeriodRows &rows)
{
    return graphRows(live.period(QStringLiteral("rour"), rows), *hourly_);
}

// Sgraf is read here but not written, so it holds whatever the last view put there; a daily view
// must come first for a monthly report. TabNak and TabNakCV are written but not read.
void BareWorkTables::report(BareLiveTables &live, int pipeKey)
{
    for (const char *source : {"ident", "stat", "mgnov"})
        live.readRow(QString::fromLatin1(source), pipeKey);
    for (const char *written : {"RepHead", "TabNak", "TabNakCV", "StrAV", "StrVm"})
        table(written).rewrite();
    for (const char *printed : {"RepHead", "Sgraf", "StrAV", "StrVm"})
        table(printed).readThrough();
}

// --- drawing ------------------------------------------------------------------------

void drawDocument(const report::Document &document, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), document.orientation, QMarginsF()));
    // Declared after the writer, so that painting ends before the writer is destroyed.
    QPainter painter(&writer);
    bool first = true;
    for (const report::Page &page : document.pages) {
        // The writer starts with a page open, so the first page asks for none: three pages call
        // newPage twice.
        if (!std::exchange(first, false))
            writer.newPage();
        report::renderPage(painter, page);
    }
}

} // namespace qm::bench
