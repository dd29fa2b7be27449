#pragma once

// Thin RAII wrapper over the SQLite C API, private to the table layer. A connection
// and its statements run on a table server instead when the connection was made
// from a server session (server.h): the statements' text is the same.

#include "platform/tables/error.h"
#include "platform/tables/value.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::tables::detail {

class ServerSession;
struct ServerStatement;

using Milliseconds = std::chrono::milliseconds;

// The kind of an SQLite result code (busy, damaged, ...).
ErrorKind kindOf(int code);

// Throws the error that an SQLite result code stands for, naming the file of `db`
// (or `path` when given).
[[noreturn]] void raise(sqlite3 *db, int code, const QString &doing, const QString &path = {});

class Connection;
class StatementCache;
struct RowLog;

// The rows of a file's table that one connection inserted, changed or deleted, by row
// number; `whole` when it changed rows it cannot name (every row deleted at once) or
// more than it keeps.
struct ChangedRows {
    std::set<qint64> rows;
    bool whole = false;
};

// What a file connection that closes leaves for the next connection of the same file
// to continue, when nothing but its own close touched the file in between (holder.h):
// its serial, the rows it changed and had not forgotten, and the commits of others it
// had seen.
struct Lineage {
    std::uint64_t serial = 0;
    ChangedRows changed;
    qint64 dataVersion = 0;
};

// The columns of a statement's result: each one's field, whether its type is declared
// (an expression's is not), and whether it is the row number of a table on a server,
// which a file's table keeps unseen.
struct ResultColumns {
    FieldList fields;
    std::vector<bool> declared;
    std::vector<bool> rowNumber;
    // SQLite's count of the statement's preparations anew when they were read: a
    // layout changed meanwhile makes it prepare again, perhaps with other columns.
    int prepared = 0;
};

// Takes back the connections it lent when their borrowers end.
class Lender {
  public:
    virtual ~Lender() = default;
    virtual void giveBack(Connection connection) = 0;
    // Whether what a connection it lent committed stays in the table: its file is
    // still the one at its path, and no other operation claims it.
    virtual bool keepsCommitted(Connection &connection) = 0;
};

class Statement {
  public:
    Statement();
    Statement(Connection &connection, const QString &sql);
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    bool isPrepared() const { return stmt_ != nullptr || server_ != nullptr; }
    // True when a row is ready, false when the statement is done.
    bool step();
    void reset();
    // A text value is bound without a copy: it must live until the next reset.
    void bind(int index, const Value &value);
    // The values to the parameters from `first` on, as a row is bound in one call.
    void bind(int first, std::span<const Value> values);
    // Bound with a copy.
    void bindText(int index, const QString &text);

    int parameterCount() const;
    // Read once for a prepared statement that runs again, as long as it is not
    // prepared anew.
    const ResultColumns &resultColumns() const;
    Value column(int column) const;
    // The same into a value kept from row to row (Value::setText).
    void readInto(int column, Value &value) const;
    qint64 columnInt64(int column) const;
    QByteArray columnBytes(int column) const;

  private:
    int preparations() const;
    // Gives the prepared statement back to its connection's cache, or finalizes it.
    void release();

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
    std::shared_ptr<StatementCache> cache_;
    QByteArray text_;
    mutable std::shared_ptr<const ResultColumns> columns_;
    std::unique_ptr<ServerStatement> server_;
};

class Connection {
  public:
    // Opens an existing file for reading and writing (or creates it when `create`);
    // ":memory:" opens a private in-memory database.
    // Waits for a lock up to `busyTimeout`, then reports the table busy.
    static Connection open(const QString &path, bool create, Milliseconds busyTimeout);
    // A connection over a server session; `path` names what it serves in messages.
    // The session goes back to the sessions kept under `key` when the connection ends.
    static Connection onServer(std::unique_ptr<ServerSession> session, const QString &key, const QString &path);

    Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    ~Connection();

    bool isOpen() const { return db_ != nullptr || server_ != nullptr; }
    bool isServer() const { return server_ != nullptr; }
    sqlite3 *handle() const { return db_; }
    ServerSession &server() const { return *server_; }
    const QString &path() const { return path_; }

    void exec(const QString &sql);
    qint64 changes() const;
    // The rows a file connection has inserted, changed or deleted since it opened.
    qint64 totalChanges() const;
    // The row number of the row a file connection inserted last.
    qint64 lastInsertRowid() const;
    bool inTransaction() const;
    // Ends the transaction; Failed when it was not stored. What a transaction that
    // `wrote` stored stays in the table only while its file is still the one at the
    // path and no other operation claims it (which may replace or remove it): Busy
    // when another program moved, removed, replaced or claimed the file meanwhile.
    void commit(bool wrote);
    // Ends the transaction writing nothing: it leaves nothing to keep (holdsItsLastCommit).
    void rollBack();
    // Whether the file, as a read transaction of this connection reads it now, is as
    // the connection's last commit left it: no other connection has committed since,
    // the file is still the one at the path, and no other operation claims it. True
    // when that commit wrote nothing (or none was made): it left nothing to keep.
    bool holdsItsLastCommit();
    // Whether what this connection committed stays in the table, as its lender (or a
    // look at the disk) tells: the file is still the one at its path, and unclaimed.
    bool keepsCommitted();
    // Whether the file open here is no longer the one at its path: removed, or another
    // renamed over it, or a folder on the way moved.
    bool hasMoved() const;

    // Names the open file handle for as long as it stays open, lent or not, and the
    // handles that continue it (continueLineage): a number never given to another
    // connection of this process.
    std::uint64_t serial() const;
    // The rows changed through this connection (and those it continues) since it
    // opened or since forgetChanges(), committed or rolled back.
    ChangedRows changedRows() const;
    void forgetChanges();
    // On a server, where no hook tells: the row a write of the table layer changed.
    void noteRow(qint64 rowid);
    // On a server: the transactions that wrote noted rows and were committed since the
    // connection opened or since forgetChanges(), and the server's id of the last.
    qint64 serverCommits() const;
    const QString &lastCommitId() const;
    // SQLite's count of the commits of other connections that this one (and those it
    // continues) has seen.
    qint64 dataVersion();
    // What this connection leaves when it closes now; Busy while another connection
    // writes the file.
    Lineage lineage();
    // Continues a closed connection of the same file: its serial, its changed rows,
    // and its count of others' commits, which goes on from `seenNow`, this connection's
    // dataVersion() taken when nobody else had committed since the other closed.
    void continueLineage(const Lineage &closed, qint64 seenNow);
    // Whether a lender takes the connection back when its user ends.
    bool isLent() const { return !lender_.expired(); }

    [[noreturn]] void fail(int code, const QString &doing) const { raise(db_, code, doing, path_); }

    // A lent connection goes back to its lender, instead of closing, when it ends.
    void lendFrom(std::weak_ptr<Lender> lender) { lender_ = std::move(lender); }

  private:
    void release();

    friend class Statement;

    sqlite3 *db_ = nullptr;
    int busyTimeout_ = 0; // milliseconds
    // The data version while the last commit was under way; none when it wrote nothing.
    std::optional<qint64> committedVersion_;
    // Statements of a file connection that ended, kept to run again.
    std::shared_ptr<StatementCache> statements_;
    QString path_;
    std::weak_ptr<Lender> lender_;
    std::unique_ptr<ServerSession> server_;
    QString serverKey_;
    // Where SQLite's update hook notes the changed rows; it moves with the handle.
    std::unique_ptr<RowLog> rowLog_;
};

// What a table file holds: the name of its table and, when protected, the salted
// hash of its password. `schema` is "main" or the name it is attached as.
struct TableFile {
    QString table;
    QByteArray salt;
    QByteArray hash;
    bool isProtected() const { return !hash.isEmpty(); }
};

TableFile inspect(Connection &connection, const QString &schema, const QString &expectedTable);
// The known password that opens a protected file (nothing for an open one);
// PasswordRefused when none does, Damaged when its record holds a check value the
// layer never writes.
std::optional<QString> checkPassword(const TableFile &file, const QStringList &knownPasswords, const QString &path);
// The file holds the check value of older versions, one SHA-256 of salt and
// password, which allows fast guessing: it is to be rewritten.
bool hasLegacyCheck(const TableFile &file);
// Replaces the check value of a protected file with one of today; false when the
// file cannot be written just now (busy, read-only), so that a later open tries.
bool rewritePasswordCheck(Connection &connection, const QString &password);

// Name of the table in a protected file that holds the salted check value of the
// password.
inline constexpr const char kPasswordTable[] = "_password";
QByteArray newSalt();
// The check value of a password: a slow key derivation, behind its scheme and
// iteration count.
QByteArray passwordHash(const QByteArray &salt, const QString &password);
QByteArray passwordHash(const QByteArray &salt, const QString &password, int iterations);

// The fields of `table` in `schema`, in order, with their logical types.
FieldList readLayout(Connection &connection, const QString &schema, const QString &table);

} // namespace qm::tables::detail
