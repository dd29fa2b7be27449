#pragma once

#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "testsupport/timelimit.h"
#ifdef QM_TABLES_ON_SERVER
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#endif

#include <QDateTime>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace qm::tables::test {

// The table tests are built twice: on files, and with QM_TABLES_ON_SERVER on the
// private test server, where every folder is a schema.
#ifdef QM_TABLES_ON_SERVER
inline constexpr bool kOnServer = true;
#else
inline constexpr bool kOnServer = false;
#endif

// The options for the backend of this build; on the server the role logs in with
// the first of `passwords` the server takes (an empty list: the test server's password).
inline Options onBackend(Options options = {})
{
#ifdef QM_TABLES_ON_SERVER
    const TestServer &server = TestServer::shared();
    options.server = server.connection();
    if (options.passwords.isEmpty())
        options.passwords = {server.password()};
#endif
    return options;
}

// A database of the folder on the backend of this build.
inline Database database(const QString &folder, Options options = {})
{
    return Database(folder, onBackend(std::move(options)));
}

// One field of every type, named as in the archive tables.
inline FieldList everyType()
{
    return {
        {QStringLiteral("N_QorNit"), FieldType::Long},     {QStringLiteral("Nitka"), FieldType::Short},
        {QStringLiteral("Prizn"), FieldType::Word},        {QStringLiteral("AlarmSit"), FieldType::Int64},
        {QStringLiteral("Rasx"), FieldType::Float},        {QStringLiteral("E_mass"), FieldType::Logical},
        {QStringLiteral("NameNit"), FieldType::Alpha, 16}, {QStringLiteral("KontrH"), FieldType::Time},
        {QStringLiteral("Dat"), FieldType::Timestamp},
    };
}

inline FieldList pipeRows()
{
    return {{QStringLiteral("N_QorNit"), FieldType::Long},
            {QStringLiteral("Dat"), FieldType::Timestamp},
            {QStringLiteral("Rasx"), FieldType::Float}};
}

inline void appendPipeRow(Table &table, int pipe, const QDateTime &dat, double rasx)
{
    table.append();
    table.field("N_QorNit").setInt(pipe);
    table.field("Dat").setDateTime(dat);
    table.field("Rasx").setDouble(rasx);
    table.post();
}

// A change of a table that a role without write rights must be refused.
struct Change {
    const char *what;
    std::function<void()> change;
};

// Every change of the pipe rows of table `name` through `database` and its open
// `table`: append, edit, delete, empty, remove, create over it, add fields.
inline std::vector<Change> changesOf(const Database &database, Table &table, const QString &name)
{
    return {
        {"append", [&table] { appendPipeRow(table, 30, QDateTime(QDate(2024, 3, 2), QTime(10, 0)), 3); }},
        {"edit",
         [&table] {
             table.cancel();
             table.first();
             table.edit();
             table.field("Rasx").setDouble(9);
             table.post();
         }},
        {"delete", [database, name] { Query(database, QStringLiteral("DELETE FROM {%1}").arg(name)).exec(); }},
        {"empty", [database, name] { database.empty(name); }},
        {"remove", [database, name] { database.remove(name); }},
        {"create over it", [database, name] { database.create(name, pipeRows()); }},
        {"add fields",
         [database, name] { database.addFields(name, {{QStringLiteral("Teplo"), FieldType::Float}}); }},
    };
}

// The sqlite3 command-line program, as a reader independent of this layer.
inline QString sqliteCli(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    // A loaded machine may take long to start it; it never waits for a lock.
    EXPECT_TRUE(process.waitForFinished(qm::test::timeLimitMs(std::chrono::minutes(2)))) << "sqlite3 did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What a reader independent of this layer finds in a table: the sqlite3 program on
// its file, or a bare session of the test server. "{table}" in the text names the
// table with its row numbers.
inline QString readBack(const Database &database, const QString &table, QString sql)
{
#ifdef QM_TABLES_ON_SERVER
    return TestServer::shared().admin(
        sql.replace(QStringLiteral("{table}"), QStringLiteral("\"%1\".\"%2#\"")
                                                   .arg(detail::schemaOfFolder(database.folder()), table.toLower())));
#else
    return sqliteCli(database.filePath(table), sql.replace(QStringLiteral("{table}"), table));
#endif
}

} // namespace qm::tables::test
