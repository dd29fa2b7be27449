#pragma once

// Sessions with a PostgreSQL server that holds the tables in place of files,
// private to the table layer. The layer's statements keep their "?" marks; a
// session numbers them for the server.

#include "platform/tables/error.h"
#include "platform/tables/field.h"
#include "platform/tables/value.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qm::tables::detail {

// Where the server is: a libpq connection string ("host=db1 port=5432 dbname=quelmar
// user=dispatch") that holds no password.
class ServerAddress {
  public:
    // Invalid when the text does not parse or holds a password.
    explicit ServerAddress(const QString &connection);

    const QString &connection() const { return connection_; }
    // "user@host:port/dbname", for messages: never the password.
    const QString &description() const { return description_; }
    // The role it logs in as: its user, else libpq's (PGUSER, or the system user).
    const QString &role() const { return role_; }

  private:
    QString connection_;
    QString description_;
    QString role_;
};

// One result of the server, freed with it.
class ServerResult {
  public:
    ServerResult() = default;
    explicit ServerResult(pg_result *result) : result_(result) {}
    ServerResult(ServerResult &&other) noexcept;
    ServerResult &operator=(ServerResult &&other) noexcept;
    ~ServerResult();

    pg_result *get() const { return result_; }
    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    Value value(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    qint64 changedRows() const;
    QByteArray commandStatus() const;

  private:
    pg_result *result_ = nullptr;
};

// A connection to the server with what it has learned: the statements it prepared
// and the layouts of the tables its results came from.
class ServerSession {
  public:
    // Logs in as the connection string's role with the first of the passwords that
    // the server accepts (none given: libpq's password file). PasswordRefused when it
    // takes none; Failed when the server is out of reach.
    static std::unique_ptr<ServerSession> connect(const ServerAddress &address, const QStringList &passwords);

    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;
    ~ServerSession();

    const QString &description() const { return description_; }
    bool isUsable() const;
    // The connection broke.
    bool isLost() const;
    bool inTransaction() const;

    // A lock wait beyond this is reported Busy.
    void setLockTimeout(std::chrono::milliseconds timeout);

    // Prepares a statement with "?" marks once per session (Invalid when it is wrong).
    void prepare(const QString &sql, const QString &doing) { preparedName(sql, doing); }
    // Runs a statement with "?" marks; the text is prepared once per session.
    ServerResult run(const QString &sql, const std::vector<Value> &values, const QString &doing);
    // Runs statements without marks (one or several, separated by semicolons).
    ServerResult execute(const QString &sql, const QString &doing);
    // COMMIT, which the server turns into a rollback after an earlier error in the
    // transaction: that is reported as Failed, never taken for stored.
    void commit(const QString &doing);
    // Rows the last statement changed.
    qint64 changes() const { return changes_; }

    // The field a result column holds: the layout of its table when it comes
    // straight from one, else by the server's type.
    FieldDef columnField(const ServerResult &result, int column);
    // True for the row number of a table that a "*" brought into a result: rows of
    // files carry it unseen.
    bool isRowNumber(const ServerResult &result, int column);
    // The fields of a table or view, in order (without the row number of a table).
    FieldList layout(const QString &relation);

    QString literal(const QString &text) const;

    // Failed unless the schema, and the table's relations in it (qualified names:
    // its rows and its view; none for the schema alone), belong to this login's
    // role, a superuser, or the role of the shared types, which a site gives its
    // dispatch computer. An owner can make code run with the rights of whoever
    // reads or writes (a trigger, a rule, a view's function): another login's
    // objects are used by no program. Asked once per session and name.
    void requireTrusted(const QString &schema, const QString &rows = {}, const QString &view = {});

  private:
    explicit ServerSession(pg_conn *connection, QString description);

    ServerResult check(pg_result *result, const QString &doing);
    QByteArray preparedName(const QString &sql, const QString &doing);
    FieldList layoutOf(unsigned relationId);

    pg_conn *connection_;
    QString description_;
    QHash<QString, QByteArray> prepared_; // statement text -> name
    qint64 statements_ = 0;
    QHash<unsigned, FieldList> layouts_;  // table or view id -> fields by column number
    std::chrono::milliseconds lockTimeout_{-1};
    qint64 changes_ = 0;
    QSet<QString> trusted_; // schemas and relations found trusted
};

// Sessions kept open between operations, per server and login, as a file's
// connection is opened for each operation but a server login costs more.
// A session comes back only outside a transaction and while its connection holds.
std::unique_ptr<ServerSession> takeSession(const ServerAddress &address, const QStringList &passwords,
                                           std::chrono::milliseconds lockTimeout);
void giveBackSession(std::unique_ptr<ServerSession> session, const QString &key);
// The key of the sessions of one server and login.
QString sessionKey(const ServerAddress &address, const QStringList &passwords);

// The layer's SQL text as the server reads it as files read it: "?" marks outside
// literals, quoted names and comments numbered "$1", "$2", ... (their count through
// `marks`), quoted names in lower case, as the server holds every name, and every
// sort key of an ORDER BY with the NULLS FIRST or LAST that sorts blank values
// before all others, as in files.
QString serverText(const QString &sql, int *marks);

// The SQL type of a field on the server.
QString serverDeclaration(const FieldDef &field);
// The schema that stands for a folder: its last name, folded to lower case.
QString schemaOfFolder(const QString &folder);
// Creates the shared types the layouts use, when missing.
void ensureServerTypes(ServerSession &session);

} // namespace qm::tables::detail
