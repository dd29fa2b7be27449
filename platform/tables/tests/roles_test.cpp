// A site's table server set up by scripts/tableserver-roles: what the dispatch
// computer's role and a workstation's role may do through the table layer.

#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/tests/testserver.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#ifndef QM_ROLES_SCRIPT
#error "QM_ROLES_SCRIPT names scripts/tableserver-roles"
#endif

namespace qm::tables {
namespace {

using test::appendPipeRow;
using test::pipeRows;
using test::TestServer;

constexpr auto kindOf = qm::test::errorKindOf<Error>;
const QDateTime kDay(QDate(2024, 3, 1), QTime(10, 0));

const QString kDispatch = QStringLiteral("kalmet");
const QString kSeat = QStringLiteral("seat2");
const QString kOtherSeat = QStringLiteral("seat3");

class SiteRoles : public ::testing::Test {
  protected:
    // Runs the script as the site's administrator would; its exit code.
    int runScript(const QStringList &arguments, QString *errors = nullptr)
    {
        // The administrator's password reaches psql through its password file.
        QFile pgpass(home.filePath(QStringLiteral("pgpass")));
        EXPECT_TRUE(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pgpass.write(QStringLiteral("*:*:*:*:%1\n").arg(server.password()).toUtf8());
        pgpass.close();
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile passwords(home.filePath(QStringLiteral("roles.pw")));
        EXPECT_TRUE(passwords.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &role : {kDispatch, kSeat, kOtherSeat})
            passwords.write(QStringLiteral("%1:%2\n").arg(role, passwordOf(role)).toUtf8());
        passwords.close();

        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), pgpass.fileName());
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(QM_ROLES_SCRIPT),
                     arguments + QStringList{QStringLiteral("--passwords"), passwords.fileName(), QStringLiteral("--"),
                                             server.connection()});
        EXPECT_TRUE(script.waitForFinished(60000));
        const QString stderrText = QString::fromUtf8(script.readAllStandardError());
        if (errors)
            *errors = stderrText;
        EXPECT_TRUE(errors || script.exitCode() == 0) << stderrText.toStdString();
        return script.exitCode();
    }

    void setUpSite(const QStringList &seats)
    {
        QStringList arguments{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--work"),
                              QStringLiteral("dispatchwork")};
        for (const QString &seat : seats)
            arguments << QStringLiteral("--workstation") << seat;
        ASSERT_EQ(runScript(arguments), 0);
    }

    static QString passwordOf(const QString &role) { return role + QStringLiteral("-Пароль:1"); }

    // The folder `name` of the site (its schema) as `role` sees it.
    Database as(const QString &role, const QString &folder) const
    {
        Options options;
        options.server = server.connection(role);
        options.passwords = {passwordOf(role)};
        return Database(home.filePath(folder), options);
    }

    // The dispatch computer's live table with two rows, and its reserve copy.
    void storeLiveRows() const
    {
        const Database live = as(kDispatch, QStringLiteral("tables"));
        live.create(QStringLiteral("sutki"), pipeRows());
        Table table = live.open(QStringLiteral("sutki"));
        appendPipeRow(table, 10, kDay, 1);
        appendPipeRow(table, 20, kDay, 2);
        live.copy(QStringLiteral("sutki"), as(kDispatch, QStringLiteral("tablrez")), QStringLiteral("sutki"));
    }

    static int rows(const Database &database, const QString &table)
    {
        Query query(database, QStringLiteral("SELECT * FROM {%1}").arg(table));
        query.open();
        return query.rowCount();
    }

    const TestServer &server = TestServer::shared();
    QTemporaryDir home;
};

TEST_F(SiteRoles, AWorkstationReadsTheLiveAndReserveTablesAndChangesNone)
{
    setUpSite({kSeat});
    storeLiveRows();
    const Database live = as(kSeat, QStringLiteral("tables"));
    EXPECT_EQ(rows(live, QStringLiteral("sutki")), 2);
    EXPECT_EQ(rows(as(kSeat, QStringLiteral("tablrez")), QStringLiteral("sutki")), 2);

    Table table = live.open(QStringLiteral("sutki"));
    EXPECT_EQ(table.rowCount(), 2);
    std::vector<test::Change> cases = test::changesOf(live, table, QStringLiteral("sutki"));
    cases.insert(cases.end(), {
        {"a new live table", [&] { live.create(QStringLiteral("vmesh"), pipeRows()); }},
        {"a reserve copy",
         [&] { live.copy(QStringLiteral("sutki"), as(kSeat, QStringLiteral("tablrez")), QStringLiteral("sutki")); }},
        {"the dispatch computer's work tables",
         [&] { as(kSeat, QStringLiteral("dispatchwork")).create(QStringLiteral("work"), pipeRows()); }},
    });
    for (const auto &c : cases)
        EXPECT_EQ(kindOf(c.change), ErrorKind::Failed) << c.what;
    table.cancel();
    Query check(as(kDispatch, QStringLiteral("tables")), QStringLiteral("SELECT Rasx FROM {sutki} ORDER BY rowid"));
    check.open();
    ASSERT_EQ(check.rowCount(), 2) << "nothing changed";
    EXPECT_EQ(check.field("Rasx").asDouble(), 1);
}

TEST_F(SiteRoles, AWorkstationWritesTheSharedTablesAndItsOwnWorkTables)
{
    setUpSite({kSeat});
    storeLiveRows();
    // A shared table a workstation makes is the dispatch computer's too, and that
    // of a workstation added later (the script run again).
    const Database shared = as(kSeat, QStringLiteral("shared"));
    shared.create(QStringLiteral("request"), pipeRows());
    Table request = shared.open(QStringLiteral("request"));
    appendPipeRow(request, 11, kDay, 1);
    setUpSite({kSeat, kOtherSeat});
    for (const QString &role : {kDispatch, kOtherSeat}) {
        Table table = as(role, QStringLiteral("shared")).open(QStringLiteral("request"));
        appendPipeRow(table, 12, kDay, 2);
        table.first();
        table.edit();
        table.field("Rasx").setDouble(5);
        table.post();
        Query(as(role, QStringLiteral("shared")), QStringLiteral("DELETE FROM {request} WHERE N_QorNit = 12")).exec();
    }
    EXPECT_EQ(rows(shared, QStringLiteral("request")), 1);
    // One the dispatch computer makes is the workstations'.
    as(kDispatch, QStringLiteral("shared")).create(QStringLiteral("objects"), pipeRows());
    Table objects = as(kOtherSeat, QStringLiteral("shared")).open(QStringLiteral("objects"));
    appendPipeRow(objects, 11, kDay, 1);

    const Database work = as(kSeat, QStringLiteral("seat2work"));
    work.create(QStringLiteral("work"), pipeRows());
    Table table = work.open(QStringLiteral("work"));
    appendPipeRow(table, 10, kDay, 1);
    work.addFields(QStringLiteral("work"), {{QStringLiteral("Teplo"), FieldType::Float}});
    EXPECT_EQ(rows(work, QStringLiteral("work")), 1);
    EXPECT_EQ(kindOf([&] { rows(as(kOtherSeat, QStringLiteral("seat2work")), QStringLiteral("work")); }),
              ErrorKind::Failed)
        << "another workstation's work tables are its own";
}

TEST_F(SiteRoles, ThePasswordsReachTheServerOnlyAsVerifiers)
{
    // Every statement in the server's log, as a careless site might have it.
    server.admin(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"));
    server.admin(QStringLiteral("SELECT pg_reload_conf()"));
    setUpSite({kSeat});
    EXPECT_EQ(server.admin(QStringLiteral("SELECT count(*) FROM pg_authid WHERE rolname IN ('kalmet', 'seat2') "
                                          "AND rolpassword LIKE 'SCRAM-SHA-256$4096:%'")),
              QStringLiteral("2"));
    const QString log = server.log();
    EXPECT_TRUE(log.contains(QStringLiteral("ALTER ROLE seat2"))) << "the statements are logged";
    for (const QString &role : {kDispatch, kSeat})
        EXPECT_FALSE(log.contains(passwordOf(role))) << role.toStdString();
    storeLiveRows(); // the dispatch role logs in with its password

    Options wrong;
    wrong.server = server.connection(kSeat);
    wrong.passwords = {passwordOf(kDispatch)};
    EXPECT_EQ(kindOf([&] { Database(home.filePath(QStringLiteral("tables")), wrong).open(QStringLiteral("sutki")); }),
              ErrorKind::PasswordRefused);
}

TEST_F(SiteRoles, AWorkstationWithAnEmptyTablePasswordLogsInFromItsPasswordFile)
{
    setUpSite({kSeat});
    storeLiveRows();
    QFile pgpass(home.filePath(QStringLiteral("seat.pgpass")));
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    // The password file's fields escape their colons.
    QString escaped = passwordOf(kSeat);
    escaped.replace(QLatin1String(":"), QLatin1String("\\:"));
    pgpass.write(QStringLiteral("*:*:*:%1:%2\n").arg(kSeat, escaped).toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));

    Options options;
    options.server = server.connection(kSeat);
    options.passwords = {QLatin1String("")}; // "TablePassword=" in the settings
    EXPECT_EQ(rows(Database(home.filePath(QStringLiteral("tables")), options), QStringLiteral("sutki")), 2);
}

TEST_F(SiteRoles, TheScriptRefusesNamesThatAreNotPlainAndChangesNothing)
{
    for (const QStringList &arguments : {
             QStringList{QStringLiteral("--dispatch"), QStringLiteral("kalmet'; DROP ROLE quelmar; --")},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--base"), QStringLiteral("Tables")},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kDispatch},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"),
                         QStringLiteral("unknown")},
         }) {
        QString errors;
        EXPECT_NE(runScript(arguments, &errors), 0) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
    }
    EXPECT_EQ(server.admin(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'kalmet'")),
              QStringLiteral("0"));
}

} // namespace
} // namespace qm::tables
