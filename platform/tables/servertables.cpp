/*
 * Builds and runs the PostgreSQL statements that make, open, change, copy and drop a folder's
 * tables, with the folder held as a schema. A public operation takes a session through connect(),
 * has requireTable() check that the table is there and trusted where it must exist, and then runs
 * its SQL, inside inTransaction() when several steps must stand or fall together. The relation
 * names come from rowsOf() and viewOf(), and makeCopySql() and commentsSql() give the text that
 * the copying and making methods share. copyAsCommitted() also leans on a trigger that counts
 * writing transactions, and compares those counts with the ones it left in the KeptCopy last time.
 */
#include "platform/tables/servertables.h"

#include "platform/tables/database.h"

#include <QSet>

#include <utility>

namespace qm::tables::detail {

namespace {

// Runs `work` in a transaction of the session, which an error rolls back.
template <typename Work> void inTransaction(ServerSession &session, const QString &doing, Work &&work)
{
    session.execute(QStringLiteral("BEGIN"), doing);
    // The commit stands inside the try as well, so a COMMIT that the server refuses takes the same
    // way out as an error in the work.
    try {
        work();
        session.commit(doing);
    } catch (...) {
        // The rollback has a try of its own, so that its failure does not take the place of the
        // error that led here.
        try {
            session.execute(QStringLiteral("ROLLBACK"), doing);
        } catch (const Error &) {
            // A session that cannot roll back is not kept.
        }
        // Passes on the error of the work or the commit, not one of the rollback, which was dealt
        // with above.
        throw;
    }
}

// Every table a copy is kept of counts the transactions that wrote it, once each and
// whoever wrote, so that the program that keeps the copy knows whether anyone else
// wrote either since.
const QString kCountCommits = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS table_types.commits (rel oid PRIMARY KEY, version bigint NOT NULL, xid xid8 NOT NULL); "
    "CREATE OR REPLACE FUNCTION table_types.count_commit() RETURNS trigger LANGUAGE plpgsql "
    "SET search_path = pg_catalog AS $$ BEGIN "
    "INSERT INTO table_types.commits AS c (rel, version, xid) VALUES (TG_RELID, 1, pg_current_xact_id()) "
    "ON CONFLICT (rel) DO UPDATE SET version = c.version + 1, xid = excluded.xid WHERE c.xid <> excluded.xid; "
    "RETURN NULL; END $$");

// The trigger's name is what countedOf() and countCommits() look for in pg_trigger, so the three
// must agree. It fires once for a statement, however many rows that changes, and also when it
// changes none: a DELETE on an empty table counts too. A second trigger of this name on the same
// table is an error, so callers add it only where it is absent.
QString countCommitsSql(const QString &rows)
{
    return QStringLiteral("CREATE TRIGGER count_commits AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION table_types.count_commit()")
        .arg(rows);
}

// What the server tells of a table and its commits.
struct Counted {
    qint64 id = 0; // 0: no such table
    // Stays 0 for a table that no transaction has written since its trigger was made.
    qint64 commits = 0;
    // The id of the last counted transaction as text, null while there is none.
    QString lastCommit;
    // Whether the trigger is there; without it an unchanged count proves nothing.
    bool counts = false;
};

// Reads the count as the current transaction sees it, its own writes included. The query names
// table_types.commits outright, so countCommits() must have run before. The left join keeps a
// table that has no count yet, with 0 commits.
Counted countedOf(ServerSession &session, const QString &rows, const QString &doing)
{
    const ServerResult found = session.run(
        QStringLiteral("SELECT c.oid::bigint, coalesce(k.version, 0), k.xid::text, EXISTS (SELECT FROM pg_trigger t "
                       "WHERE t.tgrelid = c.oid AND t.tgname = 'count_commits') FROM pg_class c "
                       "LEFT JOIN table_types.commits k ON k.rel = c.oid WHERE c.oid = to_regclass(?)"),
        {Value::text(rows.toUtf8())}, doing);
    // to_regclass gives null for an unknown name, which matches no row, so a missing table comes
    // back with id 0.
    if (found.rowCount() == 0)
        return {};
    return {toInt64(found.value(0, 0)), toInt64(found.value(0, 1)), toString(found.value(0, 2)),
            toBool(found.value(0, 3))};
}

// Makes the table `rows` count its commits. In a transaction of its own, before a copy
// reads the table: no commit after the copy's look goes uncounted.
void countCommits(ServerSession &session, const QString &rows, const QString &doing)
{
    // Two answers in one query: whether the table of counts exists, and whether `rows` exists
    // without its trigger. A missing `rows` is not uncounted, so no trigger is tried on it; the
    // caller's requireTable() reports it. The name is passed twice because there are two marks.
    const ServerResult counting = session.run(
        QStringLiteral(
            "SELECT to_regclass('table_types.commits') IS NOT NULL, to_regclass(?) IS NOT NULL AND NOT EXISTS "
            "(SELECT FROM pg_trigger WHERE tgrelid = to_regclass(?) AND tgname = 'count_commits')"),
        {Value::text(rows.toUtf8()), Value::text(rows.toUtf8())}, doing);
    const bool uncounted = toBool(counting.value(0, 1));
    if (toBool(counting.value(0, 0)) && !uncounted)
        return;
    inTransaction(session, doing, [&] {
        // Can be repeated without harm: the table is made only if missing, and the function is
        // replaced by the same text.
        session.execute(kCountCommits, doing);
        if (uncounted)
            session.execute(countCommitsSql(rows), doing);
    });
}

// The rows numbered `rowids` of the table `from` into the table `to`, as they are now
// (a row gone from `from` goes from `to`).
void moveRows(ServerSession &session, const std::set<qint64> &rowids, const QString &from, const QString &to,
              const QString &columns, const QString &doing)
{
    // With nothing to move, the copy is not touched and its commit count stays as it was; even a
    // DELETE that finds no row would fire the trigger.
    if (rowids.empty())
        return;
    QStringList numbers;
    for (const qint64 rowid : rowids)
        numbers.append(QString::number(rowid));
    // The numbers travel as one array value, such as "{3,7}" for rows 3 and 7, so the statement
    // text is the same for any number of rows and the session prepares it once.
    const std::vector<Value> wanted{Value::text(QStringLiteral("{%1}").arg(numbers.join(u',')).toUtf8())};
    // The delete must come first: rowid is unique, so inserting a changed row beside its old self
    // would fail. It also carries deletions over: with rows 3 and 7 wanted and 7 gone from `from`,
    // both leave `to` and only 3 comes back.
    session.run(QStringLiteral("DELETE FROM %1 WHERE rowid = ANY (?::bigint[])").arg(to), wanted, doing);
    session.run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid = ANY (?::bigint[])")
                    .arg(to, columns, from),
                wanted, doing);
}

} // namespace

// The key is made from address_ and passwords_, which the class declares before key_ and which are
// therefore set by then; keep that order of the members.
ServerTables::ServerTables(const QString &server, const QString &folder, const QStringList &passwords,
                           std::chrono::milliseconds busyTimeout)
    : address_(server), passwords_(passwords), busyTimeout_(busyTimeout), schema_(schemaOfFolder(folder)),
      key_(sessionKey(address_, passwords_))
{
}

QString ServerTables::describe(const QString &name) const
{
    return QStringLiteral("%1: %2.%3").arg(address_.description(), schema_, name);
}

// The "#" sets the rows apart from the view, since tables and views of a schema share one set of
// names. In schema "tables", "Orders" gives "tables"."orders#" here and "tables"."orders" from
// viewOf(). Checked names have no "#", so the two cannot meet, and the quotes are needed for it.
QString ServerTables::rowsOf(const QString &name) const
{
    return QStringLiteral("\"%1\".\"%2#\"").arg(schema_, name.toLower());
}

QString ServerTables::viewOf(const QString &name) const
{
    return QStringLiteral("\"%1\".\"%2\"").arg(schema_, name.toLower());
}

// The key covers the login as well as the server, so two folders on one server reached by
// different logins do not count as the same.
bool ServerTables::sameServer(const ServerTables &other) const
{
    return key_ == other.key_;
}

// The name serves only the messages; whether such a table exists is not looked at here.
Connection ServerTables::connect(const QString &name) const
{
    return Connection::onServer(takeSession(address_, passwords_, busyTimeout_), key_, describe(name));
}

void ServerTables::ensureSchema(ServerSession &session) const
{
    ensureServerTypes(session);
    // A role that may make schemas makes one; a workstation's is made for it by the
    // site (scripts/tableserver-roles), in its own names only.
    const ServerResult schema =
        session.run(QStringLiteral("SELECT to_regnamespace(?) IS NULL, NOT has_database_privilege(current_database(), "
                                   "'CREATE') AND to_regprocedure('quelmar_site.make_schema(text)') IS NOT NULL"),
                    {Value::text(schema_.toUtf8())}, QStringLiteral("finding a schema"));
    const QString doing = QStringLiteral("making schema %1").arg(schema_);
    // The first column is true when the schema is missing. One that exists is only checked for its
    // owner, since its name alone does not tell who made it.
    if (!toBool(schema.value(0, 0)))
        session.requireTrusted(schema_);
    else if (toBool(schema.value(0, 1)))
        session.run(QStringLiteral("SELECT quelmar_site.make_schema(?)"), {Value::text(schema_.toUtf8())}, doing);
    else
        session.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(schema_), doing);
}

void ServerTables::requireTrusted(ServerSession &session, const QString &name) const
{
    session.requireTrusted(schema_, rowsOf(name), viewOf(name));
}

// The table's comment holds the name as it was made, as the server's own name is in lower case.
// obj_description gives null both for an unknown relation and for one without a comment, so both
// are reported as Missing. The owner is checked only after that, so a missing table is not
// reported as an untrusted one.
QString ServerTables::requireTable(ServerSession &session, const QString &name) const
{
    const ServerResult found = session.run(QStringLiteral("SELECT pg_catalog.obj_description(to_regclass(?), 'pg_class')"),
                                           {Value::text(rowsOf(name).toUtf8())}, QStringLiteral("finding %1").arg(name));
    if (found.rowCount() == 0 || found.value(0, 0).isNull())
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no such table").arg(describe(name)), describe(name));
    requireTrusted(session, name);
    return toString(found.value(0, 0));
}

bool ServerTables::exists(const QString &name) const
{
    Connection connection = connect(name);
    const ServerResult found = connection.server().run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                                       {Value::text(rowsOf(name).toUtf8())},
                                                       QStringLiteral("finding %1").arg(name));
    return toBool(found.value(0, 0));
}

ServerTables::Opened ServerTables::open(const QString &name) const
{
    Opened opened{connect(name), {}, {}};
    opened.name = requireTable(opened.connection.server(), name);
    // The layout is read from the view, so the row number is not among the fields.
    opened.layout = opened.connection.server().layout(viewOf(name));
    return opened;
}

// Keeps the spelling of the field names, which the lower-case column names lose. Each piece starts
// with "; ", so the text goes straight behind a statement that has no closing semicolon, and an
// empty list adds nothing.
QString ServerTables::commentsSql(const QString &relation, const FieldList &fields) const
{
    QString sql;
    for (const FieldDef &field : fields)
        sql += QStringLiteral("; COMMENT ON COLUMN %1.%2 IS '%3'").arg(relation, quoted(field.name), field.name);
    return sql;
}

bool ServerTables::create(const QString &name, const FieldList &fields, const Index &index, bool replace) const
{
    // BY DEFAULT lets a copy insert the row numbers it brings along, where ALWAYS would refuse
    // them; a plain insert still gets the next number.
    QStringList columns{QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY UNIQUE")};
    for (const FieldDef &field : fields)
        columns.append(quoted(field.name) + QLatin1Char(' ') + serverDeclaration(field));
    const QString rows = rowsOf(name);
    const QString view = viewOf(name);
    Connection connection = connect(name);
    ServerSession &session = connection.server();
    // Runs before the transaction begins, so a schema made here stays even when making the table
    // fails.
    ensureSchema(session);
    const QString doing = QStringLiteral("making table %1").arg(describe(name));
    // Names and field names are checked to letters, digits and underscores: they are
    // safe within the quotes.
    const QString make = QStringLiteral("CREATE TABLE %2 (%3%4); CREATE VIEW %1 AS SELECT %5 FROM %2; "
                                        "COMMENT ON TABLE %2 IS '%6'")
                             .arg(view, rows, columns.join(QLatin1String(", ")), indexSql(fields, index),
                                  columnNamesSql(fields), name) +
                         commentsSql(rows, fields) + commentsSql(view, fields);
    bool made = false;
    try {
        inTransaction(session, doing, [&] {
            if (replace) {
                // The view goes first, because the server refuses to drop a table that a view
                // still reads.
                session.execute(QStringLiteral("DROP VIEW IF EXISTS %1; DROP TABLE IF EXISTS %2").arg(view, rows),
                                doing);
            } else {
                const ServerResult present = session.run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                                         {Value::text(rows.toUtf8())}, doing);
                // Leaves only the lambda: the transaction is still committed, with nothing
                // changed, and `made` stays false.
                if (toBool(present.value(0, 0)))
                    return;
            }
            session.execute(make, doing);
            made = true;
        });
    } catch (const Error &error) {
        // Another program made it meanwhile: its table stands.
        if (!replace && error.kind() == ErrorKind::Invalid && exists(name))
            return false;
        // Reached with the transaction already rolled back, by any other error and by an Invalid
        // one that no existing table explains.
        throw;
    }
    return made;
}

void ServerTables::remove(const QString &name) const
{
    Connection connection = connect(name);
    ServerSession &session = connection.server();
    const QString doing = QStringLiteral("deleting table %1").arg(describe(name));
    inTransaction(session, doing, [&] {
        // Checked inside the transaction, so the look and the drop belong together; a missing
        // table ends it with Missing before any DROP is sent.
        requireTable(session, name);
        session.execute(QStringLiteral("DROP VIEW %1; DROP TABLE %2").arg(viewOf(name), rowsOf(name)), doing);
    });
}

void ServerTables::empty(const QString &name) const
{
    Connection connection = connect(name);
    requireTable(connection.server(), name);
    // One statement is a transaction by itself, so none is opened. The numbering of the rows is
    // not reset: new rows go on after the old numbers.
    connection.server().execute(QStringLiteral("DELETE FROM %1").arg(rowsOf(name)),
                                QStringLiteral("emptying table %1").arg(describe(name)));
}

void ServerTables::addFields(const QString &name, const FieldList &fields) const
{
    Connection connection = connect(name);
    ServerSession &session = connection.server();
    const QString doing = QStringLiteral("adding fields to %1").arg(describe(name));
    inTransaction(session, doing, [&] {
        const QString made = requireTable(session, name);
        // The lock first, so that the layout read is the one changed.
        session.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(rowsOf(name)), doing);
        // Compared without case, since "Code" and "code" would be the same column on the server.
        // The check comes before the ALTER so that the message can name the table and the field as
        // they were made.
        const FieldList existing = session.layout(viewOf(name));
        for (const FieldDef &field : fields) {
            for (const FieldDef &old : existing) {
                if (old.name.compare(field.name, Qt::CaseInsensitive) == 0)
                    throw Error(ErrorKind::Invalid, QStringLiteral("table %1 already has a field %2").arg(made, old.name));
            }
        }
        QStringList added;
        for (const FieldDef &field : fields)
            added.append(QStringLiteral("ADD COLUMN %1 %2").arg(quoted(field.name), serverDeclaration(field)));
        // CREATE OR REPLACE VIEW accepts new columns only behind the old ones, with those
        // unchanged in name and order, hence existing + fields. Only the new fields need comments,
        // as the old ones keep theirs.
        session.execute(QStringLiteral("ALTER TABLE %1 %2; CREATE OR REPLACE VIEW %3 AS SELECT %4 FROM %1")
                                .arg(rowsOf(name), added.join(QLatin1String(", ")), viewOf(name),
                                     columnNamesSql(existing + fields)) +
                            commentsSql(rowsOf(name), fields) + commentsSql(viewOf(name), fields),
                        doing);
    });
}

void ServerTables::addIndex(const QString &name, const QStringList &fields) const
{
    Connection connection = connect(name);
    ServerSession &session = connection.server();
    const QString made = requireTable(session, name);
    QStringList columns;
    for (const QString &field : fields)
        columns.append(quoted(field));
    // The index name follows from the table's name as made and the fields, so asking again for the
    // same index finds that name and does nothing.
    session.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(quoted(indexName(made, fields)), rowsOf(name), columns.join(QLatin1String(", "))),
                    QStringLiteral("indexing table %1").arg(describe(name)));
}

void ServerTables::pack(const QString &name) const
{
    Connection connection = connect(name);
    requireTable(connection.server(), name);
    // The server refuses VACUUM inside a transaction, and several statements sent together count
    // as one. So this must stay alone in its call and outside inTransaction().
    connection.server().execute(QStringLiteral("VACUUM FULL %1").arg(rowsOf(name)),
                                QStringLiteral("packing table %1").arg(describe(name)));
}

bool ServerTables::copy(const QString &name, const ServerTables &target, const QString &targetName,
                        bool replace) const
{
    // Comes before any session is taken, since the single session below reads the source and
    // writes the target, which works only on one server with one login.
    requireCopyable(name, target, targetName);
    Connection connection = connect(name);
    ServerSession &session = connection.server();
    target.ensureSchema(session);
    const QString rows = target.rowsOf(targetName);
    const QString view = target.viewOf(targetName);
    const QString doing = QStringLiteral("copying %1 to %2").arg(describe(name), target.describe(targetName));
    bool made = false;
    try {
        inTransaction(session, doing, [&] {
            requireTable(session, name);
            // The source's layout gives the view of the copy its fields and the comments their
            // spelling.
            const FieldList layout = session.layout(viewOf(name));
            const ServerResult present =
                session.run(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {Value::text(rows.toUtf8())}, doing);
            if (toBool(present.value(0, 0))) {
                // As in create(), this leaves only the lambda, and copy() returns false.
                if (!replace)
                    return;
                session.execute(QStringLiteral("DROP VIEW IF EXISTS %1; DROP TABLE %2").arg(view, rows), doing);
            }
            session.execute(makeCopySql(name, target, targetName, layout), doing);
            made = true;
        });
    } catch (const Error &error) {
        // Another program made the target meanwhile.
        if (!replace && error.kind() == ErrorKind::Invalid && target.exists(targetName))
            return false;
        // The rollback has brought back a target dropped above, so a failed replacement leaves the
        // old table in place.
        throw;
    }
    return made;
}

} // namespace qm::tables::detail

namespace qm::tables::detail {

void ServerTables::requireCopyable(const QString &name, const ServerTables &target, const QString &targetName) const
{
    if (!sameServer(target))
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("%1: a table is copied only within one table server").arg(describe(name)));
    // Names are compared without case because "Orders" and "orders" lead to the same relation.
    if (target.schema_ == schema_ && targetName.compare(name, Qt::CaseInsensitive) == 0)
        throw Error(ErrorKind::Invalid, QStringLiteral("%1: a table cannot be copied onto itself").arg(describe(name)));
}

// LIKE ... INCLUDING ALL brings the columns, constraints, indexes and the numbering, but neither
// triggers nor the table's own comment, so the comment is set here and copyAsCommitted() adds its
// trigger. The false given to setval makes the value itself the next number: after a highest rowid
// of 41 the next row gets 42, and an empty copy starts at 1. The text ends without a semicolon,
// which its callers rely on when they append to it.
QString ServerTables::makeCopySql(const QString &name, const ServerTables &target, const QString &targetName,
                                  const FieldList &layout) const
{
    const QString rows = target.rowsOf(targetName);
    const QString view = target.viewOf(targetName);
    // The rows keep their numbers, so the copy keeps the table order; its own
    // numbering goes on after the last.
    return QStringLiteral("CREATE TABLE %1 (LIKE %2 INCLUDING ALL); INSERT INTO %1 SELECT * FROM %2; "
                          "SELECT setval(pg_catalog.pg_get_serial_sequence('%1', 'rowid'), "
                          "COALESCE((SELECT max(rowid) FROM %1), 0) + 1, false); "
                          "CREATE VIEW %3 AS SELECT %4 FROM %1; COMMENT ON TABLE %1 IS '%5'")
               .arg(rows, rowsOf(name), view, columnNamesSql(layout), targetName) +
           target.commentsSql(rows, layout) + target.commentsSql(view, layout);
}

void ServerTables::copyAsCommitted(Connection &source, const QString &name, const ServerTables &target,
                                   const QString &targetName, KeptCopy *kept) const
{
    requireCopyable(name, target, targetName);
    ServerSession &session = source.server();
    const QString rows = target.rowsOf(targetName);
    const QString doing = QStringLiteral("copying %1 to %2").arg(describe(name), target.describe(targetName));
    // The caller's record is emptied before any work, so a failure on the way cannot leave counts
    // there that no longer fit the copy. Without a record, `last` is an empty one.
    const KeptCopy last = kept ? std::exchange(*kept, KeptCopy{}) : KeptCopy{};
    const ChangedRows changed = source.changedRows();
    target.ensureSchema(session);
    // Must stay outside the transaction below, whose view of the data is fixed at its first query,
    // and before countedOf(), which needs the table of counts.
    countCommits(session, rowsOf(name), doing);
    KeptCopy made;
    inTransaction(session, doing, [&] {
        // One view of both tables for the look and the rows.
        session.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"), doing);
        requireTable(session, name);
        const FieldList layout = session.layout(viewOf(name));
        const Counted table = countedOf(session, rowsOf(name), doing);
        Counted copy = countedOf(session, rows, doing);
        bool sameLayout = false;
        if (copy.id != 0) {
            // An existing target is checked for its owner before anything is read from it or
            // written to it.
            target.requireTable(session, targetName);
            sameLayout = session.layout(target.viewOf(targetName)) == layout;
        }
        const qint64 ours = source.serverCommits();
        // True when the commits of `source` explain every count since the last copy. With 7 seen
        // then and 2 of its own since, the table must stand at 9; at 10 someone else wrote too.
        // The sum does not tell who wrote last, so the last counted transaction must also be that
        // of `source`. The id comes first because counts of a table dropped and made again say
        // nothing about the old one.
        const bool onlyOurs = last.connection == std::uint64_t(table.id) && table.commits == last.seenCommits + ours &&
                              (ours == 0 || table.lastCommit == source.lastCommitId()) && !changed.whole;
        // The copy must still be the same table at the same count. The trigger is asked for as
        // well, since without it a foreign write would leave the count unchanged.
        const bool copyAsLeft =
            copy.counts && last.copyConnection == std::uint64_t(copy.id) && copy.commits == last.copySeenCommits;
        // rowid is named apart because the layout, read from the view, leaves it out; the copy
        // needs it to keep the table order and to find rows again.
        const QString columns = QStringLiteral("rowid, ") + columnNamesSql(layout);
        if (!sameLayout) {
            if (copy.id != 0)
                session.execute(
                    QStringLiteral("DROP VIEW IF EXISTS %1; DROP TABLE %2").arg(target.viewOf(targetName), rows),
                    doing);
            // The trigger is made after the rows are in, so this first fill is not counted and the
            // new copy starts at 0.
            session.execute(
                makeCopySql(name, target, targetName, layout) + QStringLiteral("; ") + countCommitsSql(rows), doing);
        } else if (onlyOurs && copyAsLeft) {
            // The cheap way: both tables are as the last copy left them but for the rows `source`
            // wrote, so moving those is enough.
            moveRows(session, changed.rows, rowsOf(name), rows, columns, doing);
        } else {
            // Filled anew in place: a reader of the copy sees the old rows or the new.
            session.execute(QStringLiteral("DELETE FROM %1; INSERT INTO %1 (%2) SELECT %2 FROM %3; "
                                           "SELECT setval(pg_catalog.pg_get_serial_sequence('%1', 'rowid'), "
                                           "COALESCE((SELECT max(rowid) FROM %1), 0) + 1, false)")
                                .arg(rows, columns, rowsOf(name)),
                            doing);
            // A copy that had no trigger gets one now, so that the next call can tell whether it
            // was written in between.
            if (!copy.counts)
                session.execute(countCommitsSql(rows), doing);
        }
        // Read again after the writing, because this transaction may itself have raised the count:
        // a counted copy at 4 that was filled anew stands at 5. With the old number the next call
        // would take its own work for someone else's.
        copy = countedOf(session, rows, doing);
        made.connection = std::uint64_t(table.id);
        // The count seen when the transaction looked, not the latest: a commit made meanwhile is
        // missing from both this number and the copied rows, so it shows up as a difference next
        // time.
        made.seenCommits = table.commits;
        made.copyConnection = std::uint64_t(copy.id);
        made.copySeenCommits = copy.commits;
    });
    // Only after the commit, since an error above leaves by exception and `source` then still
    // knows its changed rows. The new record is handed out last for the same reason.
    source.forgetChanges();
    if (kept)
        *kept = made;
}

} // namespace qm::tables::detail
