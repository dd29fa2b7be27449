#pragma once

// A folder's tables on a table server, private to the table layer.
//
// A folder is a schema, named by the folder's last name in lower case ("tables",
// "tablrez", ...), so that the base, the reserve and the work tables of every
// computer meet in the same schemas. A table <name> is two relations in it:
// "<name>#", its rows with their row number `rowid` (table order) and the name as
// it was made in its comment, and the view "<name>" of its fields alone, which
// queries read as a file's table reads without its row number. The server keeps
// every name in lower case, so names match without case as file names do.

#include "platform/tables/field.h"
#include "platform/tables/server.h"
#include "platform/tables/sqlite.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace qm::tables {
struct KeptCopy;
}

namespace qm::tables::detail {

class ServerTables {
  public:
    ServerTables(const QString &server, const QString &folder, const QStringList &passwords,
                 std::chrono::milliseconds busyTimeout);

    const QString &schema() const { return schema_; }
    // "<server>: <schema>.<name>", for messages.
    QString describe(const QString &name) const;
    // The relation of the rows with their row numbers, and the view of the fields.
    QString rowsOf(const QString &name) const;
    QString viewOf(const QString &name) const;
    bool sameServer(const ServerTables &other) const;

    // A session of the server, which goes back to the kept ones when it ends.
    Connection connect(const QString &name) const;
    // Failed when the schema or the table `name` belongs to a role that the
    // session's login does not trust (ServerSession::requireTrusted).
    void requireTrusted(ServerSession &session, const QString &name) const;

    bool exists(const QString &name) const;
    struct Opened {
        Connection connection;
        QString name; // as it was made
        FieldList layout;
    };
    Opened open(const QString &name) const;
    // False when `replace` is off and a table of that name exists.
    bool create(const QString &name, const FieldList &fields, const Index &index, bool replace) const;
    void remove(const QString &name) const;
    void empty(const QString &name) const;
    void addFields(const QString &name, const FieldList &fields) const;
    void pack(const QString &name) const;
    // The lookup index over `fields` (checked names, spelled as the table has them).
    void addIndex(const QString &name, const QStringList &fields) const;
    // Copies the rows with their order into `target`; with `replace` an existing
    // target gives way, else the copy is made only while no target exists (false
    // when one does). Readers see the old table or the new one, never a mix.
    bool copy(const QString &name, const ServerTables &target, const QString &targetName, bool replace) const;
    // Database::copyAsCommitted on a server, over the session of `source`, the table
    // `name` open there: the copy is brought up to the table by the rows `source`
    // wrote while, since `kept` was made, the table took only the commits of `source`
    // and nobody wrote the copy; else it is filled anew, and made anew only when
    // missing or of another layout. In one transaction: readers of either wait for
    // nothing. Both tables count their commits (a trigger), which the KeptCopy keeps
    // in place of a file's: connection and seenCommits are the table's id and count,
    // copyConnection and copySeenCommits the copy's.
    void copyAsCommitted(Connection &source, const QString &name, const ServerTables &target,
                         const QString &targetName, KeptCopy *kept) const;

  private:
    // Missing unless the table exists, Failed unless it is trusted; the name it was
    // made with.
    QString requireTable(ServerSession &session, const QString &name) const;
    // Makes the folder's schema (and the shared types) when missing; Failed when
    // the schema there is not trusted.
    void ensureSchema(ServerSession &session) const;
    QString commentsSql(const QString &relation, const FieldList &fields) const;
    void requireCopyable(const QString &name, const ServerTables &target, const QString &targetName) const;
    // The SQL that makes the table `targetName` of `target` a copy of `name` with its
    // rows, of `layout`.
    QString makeCopySql(const QString &name, const ServerTables &target, const QString &targetName,
                        const FieldList &layout) const;

    ServerAddress address_;
    QStringList passwords_;
    std::chrono::milliseconds busyTimeout_;
    QString schema_;
    QString key_;
};

} // namespace qm::tables::detail
