#pragma once

#include "platform/report/document.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

// The bare programs that the viewer's benchmarks hold its views and reports
// against: SQLite and QPainter called directly, doing the work the viewer must do
// and no more, as fast as a program written for that work alone would be: every
// file held open, every statement prepared once.
namespace qm::bench {

// A table file held open.
class BareFile {
  public:
    BareFile(const QString &path, bool readOnly);
    ~BareFile();
    BareFile(const BareFile &) = delete;
    BareFile &operator=(const BareFile &) = delete;

    void exec(const QByteArray &sql);
    // Aborts with SQLite's message unless `code` tells success.
    void check(int code) const;
    sqlite3 *db() const { return db_; }

  private:
    sqlite3 *db_ = nullptr;
};

// A statement prepared once.
class BareStatement {
  public:
    BareStatement(BareFile &file, const QByteArray &sql);
    ~BareStatement();
    BareStatement(const BareStatement &) = delete;
    BareStatement &operator=(const BareStatement &) = delete;

    // Reset, its bindings cleared, for the next use.
    sqlite3_stmt *again();
    // Steps it through; each value of each row read. The rows.
    int readThrough();
    // Steps a statement that returns no rows.
    void run();
    // A row, or the end (false).
    bool step();
    // The index of a result column, by its name without case; aborts when missing.
    int column(const char *name) const;
    sqlite3_stmt *get() const { return stmt_; }

  private:
    BareFile &file_;
    sqlite3_stmt *stmt_ = nullptr;
};

// A pipe's rows of a period, as a view searches them: its key and DAT's bounds.
struct PeriodRows {
    int pipeKey;
    QDateTime from, to;
};

// The live tables, opened once and read only.
class BareLiveTables {
  public:
    explicit BareLiveTables(const QString &base);

    // The rows of the pipe and period in `table` (sutki, rour, avar, vmesh), in the
    // view's order, bound and not yet stepped.
    BareStatement &period(const QString &table, const PeriodRows &rows);
    // The same, read through; the rows.
    int read(const QString &table, const PeriodRows &rows) { return period(table, rows).readThrough(); }
    // The pipe's row of ident, stat or mgnov, read.
    void readRow(const QString &table, int pipeKey);

  private:
    BareFile &file(const QString &table);

    QString base_;
    std::map<QString, std::unique_ptr<BareFile>> files_;
    std::map<QString, std::unique_ptr<BareStatement>> periods_, rows_;
};

// The viewer's work tables copied, layout and durability, into a folder of their
// own and held open there. Sgraf takes the rows of a view; the report's other
// tables take again the rows that the viewer's report wrote into them.
class BareWorkTables {
  public:
    // `viewerWork`: the viewer's work folder, after a monthly report.
    BareWorkTables(const QString &viewerWork, const QString &folder);
    ~BareWorkTables();

    // The daily view: a month of the pipe's daily rows into Sgraf, the alarm and
    // intervention records of the month read for its marks. The rows.
    int dailyView(BareLiveTables &live, const PeriodRows &rows);
    // The hourly view: a month of hourly rows into Sgraf. The rows.
    int hourlyView(BareLiveTables &live, const PeriodRows &rows);
    // A monthly report of the pipe besides its daily view: its rows of ident, stat
    // and mgnov read; the header, event lists and totals written; every table the
    // report's forms print read through.
    void report(BareLiveTables &live, int pipeKey);

  private:
    struct Table;
    struct Graph;
    Table &table(const char *name);
    int graphRows(BareStatement &source, Graph &graph);

    std::map<QString, std::unique_ptr<Table>> tables_;
    std::unique_ptr<Graph> daily_, hourly_;
};

// Draws the document into a PDF file of its own, as a report job writes one.
void drawDocument(const report::Document &document, const QString &path);

} // namespace qm::bench
