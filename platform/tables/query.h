#pragma once

#include "platform/tables/database.h"
#include "platform/tables/sqlite.h"
#include "platform/tables/table.h"

#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace qm::tables {

namespace detail {
class Attachments;
class ServerTables;
}

// An SQL statement over one or several tables. Tables are named in braces, which the
// layer resolves to the table files: "SELECT * FROM {sutki} WHERE N_QorNit = ? ORDER
// BY Dat". {name} is the table of the query's database; setTable() points an alias at
// a table elsewhere (another folder, another name). Values are bound to "?" marks,
// never written into the text. Each run attaches the files it names and detaches them
// afterwards; SQLite attaches at most ten files at once, so beyond the ninth table
// each further one is read, one after the other, into a temporary copy for that run
// (a statement may change only one of its first nine tables).
//
// open() runs the statement and puts the cursor on the first row. Over one table (its
// own file, an open table or a table server) the rows are read as the caller moves
// through them, and of each row only the fields it asks for: the statement, with the
// file's read lock, lasts until the last row has been passed or the query ends, so a
// query is walked within the work that opened it, never kept open across an event
// loop. What needs the whole result (rowCount, last, a row other than the current
// one) reads the rest in and lets the file go; first() after the first row runs the
// statement again. A query over several tables reads every row at once.
//
// On a table server the text runs there as it is, with its tables in the server's
// schemas: it must be SQL that both engines read alike (a "*" never brings the row
// number, as with files; a result column that names rowid bare is not shown).
//
// A query over one table of a database with a holder runs on the held file instead
// of attaching it. A query over an open table runs on that table's own connection:
// it sees what the table's transaction has written so far.
class Query {
  public:
    Query(Database database, QString sql, QVariantList parameters = {});
    // Every {name} must name `table`, which must outlive the query's runs.
    Query(Table &table, QString sql, QVariantList parameters = {});
    Query(Query &&) noexcept;
    Query &operator=(Query &&) noexcept;
    ~Query();

    const QString &sql() const { return sql_; }
    void setTable(const QString &alias, const Database &database, const QString &name);
    void setParameters(QVariantList parameters) { parameters_ = std::move(parameters); }

    // Runs a statement that returns rows; the cursor is on the first.
    void open();
    // Runs a statement without rows (INSERT, UPDATE, DELETE); returns the rows changed.
    qint64 exec();
    // Reads the rest of the result in and lets the table go, for a result kept beyond
    // the work that opened it (a grid's).
    void readAll() const;

    const FieldList &columns() const { return columns_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    int columnIndex(QAnyStringView name) const { return index_.find(name); }
    // As columnIndex, but Error(Invalid) naming the column when the result lacks it.
    int requireColumn(QAnyStringView name) const;
    qint64 rowCount() const;

    bool first();
    bool next();
    bool last();
    bool eof() const { return row_ < 0; }

    // A field of the current row (blank at the end), or of any row.
    ConstField field(QAnyStringView name) const;
    ConstField field(int column) const;
    ConstField field(qint64 row, int column) const;

  private:
    struct Source {
        QString alias;
        std::optional<Database> database; // none for a query over an open table
        QString name;
    };
    struct Placeholder {
        qsizetype start;
        qsizetype length;
        int source;
    };

    // A run whose rows are read as the caller moves: what it runs on, its statement
    // and the values of its current row that were asked for.
    struct Stream;

    void parse();
    void openConnection();
    QString attachAll(detail::Attachments &attachments);
    QString resolveTo(const QString &table) const;
    // One table file: the query runs on its own connection, held or opened for it.
    bool runsOnOneFile() const;
    bool namesRowNumbers() const;
    const Database *serverDatabase() const;
    QString resolveOnServer(const detail::ServerTables &server) const;
    // The statement of this run prepared and bound where it runs; none for a run over
    // several files, which `readAttached` reads.
    std::unique_ptr<Stream> start() const;
    void prepare(Stream &stream, detail::Connection &connection, const QString &text) const;
    // The whole result of a run over several files, read at once.
    void readAttached();
    void takeColumns(const detail::Statement &statement);
    // The value of a column as read, its column typed by it when its type was unknown.
    Value readValue(const detail::Statement &statement, int column) const;
    void typeBy(int column, const Value &value) const;
    // Steps the stream to its next row; at the end, lets it go.
    bool step() const;
    void endStream() const;
    // Runs the statement again from its first row; false when it has none.
    bool restart() const;
    // Reads every row into values_: the rest of the stream, or all of them again.
    void buffer() const;
    const Value &current(int column) const;

    // The values of the result, row after row, in blocks that are filled and never
    // moved. One growing array would be copied on each doubling and, at the size of a
    // month of hours, lie beyond what malloc keeps for reuse: every query would map it
    // and fault its pages in anew.
    class Values {
      public:
        void clear();
        const Value &append(Value value);
        const Value &operator[](size_t index) const { return blocks_[index / blockSize][index % blockSize]; }
        size_t size() const { return size_; }

      private:
        static constexpr size_t blockSize = 1024; // about 48 KiB
        std::vector<std::vector<Value>> blocks_;
        size_t size_ = 0;
    };

    // None for a query over an open table, which runs on the table's own connection.
    std::optional<Database> database_;
    Table *table_ = nullptr;
    QString sql_;
    QVariantList parameters_;
    std::vector<Source> sources_;
    std::vector<Placeholder> placeholders_;
    detail::Connection connection_;
    mutable FieldList columns_;
    std::vector<int> shown_; // the statement's columns in the result
    mutable std::vector<char> typed_;
    FieldIndex index_;
    mutable Values values_; // rows × columns, when the rows are read in
    mutable bool readIn_ = true; // a query not opened has no rows
    mutable std::unique_ptr<Stream> stream_;
    mutable qint64 rowsSeen_ = 0; // by the stream
    mutable qint64 row_ = -1;
};

} // namespace qm::tables
