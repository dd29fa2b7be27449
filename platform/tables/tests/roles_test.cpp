// A site's table server set up by scripts/tableserver-roles: what the dispatch
// computer's role and a workstation's role may do through the table layer, and
// that nothing a workstation makes runs with the rights of the dispatch role.

#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/tests/site.h"
#include "platform/tables/tests/testutil.h"
#include "testsupport/errorkind.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <thread>

namespace qm::tables {
namespace {

using test::appendPipeRow;
using test::pipeRows;
using test::Site;

constexpr auto kindOf = qm::test::errorKindOf<Error>;
const QDateTime kDay(QDate(2024, 3, 1), QTime(10, 0));

const QString &kDispatch = Site::kDispatch;
const QString &kSeat = Site::kSeat;
const QString &kOtherSeat = Site::kOtherSeat;

// What a workstation's role writes to plant code that the dispatch role would run:
// a trigger function that deletes the live rows, in a schema of its own.
const QString kWipe = QStringLiteral("SELECT quelmar_site.make_schema('seat2__code'); "
                                     "CREATE OR REPLACE FUNCTION seat2__code.wipe() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN DELETE FROM tables.\"sutki#\"; RETURN NEW; END $$; "
                                     "GRANT USAGE ON SCHEMA seat2__code TO PUBLIC");

class ServerRoles : public ::testing::Test {
  protected:
    void setUpSite(const QStringList &seats) const { ASSERT_TRUE(site.setUp(seats)); }
    Database as(const QString &role, const QString &folder) const { return site.as(role, folder); }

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

    int liveRows() const { return rows(as(kDispatch, QStringLiteral("tables")), QStringLiteral("sutki")); }

    // The tables, views, sequences and functions in the dispatch role's schemas that
    // belong to another role: "name (owner)" each.
    QString foreignObjects() const
    {
        const QString schemas = QStringLiteral("('tables', 'tablrez', 'dispatchwork', 'table_types', 'shared')");
        return site.server().admin(
            QStringLiteral("SELECT string_agg(what || ' (' || owner || ')', ', ') FROM ("
                           "SELECT c.oid::regclass::text, pg_get_userbyid(c.relowner) FROM pg_class c "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN %1 "
                           "UNION ALL SELECT p.oid::regprocedure::text, pg_get_userbyid(p.proowner) FROM pg_proc p "
                           "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname IN %1) AS o (what, owner) "
                           "WHERE owner <> 'kalmet'")
                .arg(schemas));
    }

    QTemporaryDir home;
    Site site{home.path()};
};

TEST_F(ServerRoles, AWorkstationReadsTheLiveAndReserveTablesAndChangesNone)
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

TEST_F(ServerRoles, AWorkstationWritesTheRowsOfTheSharedTablesAndItsOwnWorkTables)
{
    setUpSite({kSeat});
    storeLiveRows();
    // The dispatch computer makes the shared tables; every workstation writes their
    // rows, also one added later (the script run again).
    as(kDispatch, QStringLiteral("shared")).create(QStringLiteral("request"), pipeRows());
    const Database shared = as(kSeat, QStringLiteral("shared"));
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
    EXPECT_EQ(kindOf([&] { shared.create(QStringLiteral("objects"), pipeRows()); }), ErrorKind::Failed)
        << "a shared table is the dispatch computer's to make";

    const Database work = as(kSeat, QStringLiteral("seat2__work"));
    work.create(QStringLiteral("work"), pipeRows());
    Table table = work.open(QStringLiteral("work"));
    appendPipeRow(table, 10, kDay, 1);
    work.addFields(QStringLiteral("work"), {{QStringLiteral("Teplo"), FieldType::Float}});
    EXPECT_EQ(rows(work, QStringLiteral("work")), 1);
    EXPECT_EQ(kindOf([&] { rows(as(kOtherSeat, QStringLiteral("seat2__work")), QStringLiteral("work")); }),
              ErrorKind::Failed)
        << "another workstation's work tables are its own";
    EXPECT_EQ(foreignObjects(), QString());
}

TEST_F(ServerRoles, AWorkstationMakesNoTableViewFunctionOrTriggerInTheSchemasOfTheDispatchRole)
{
    setUpSite({kSeat});
    storeLiveRows();
    as(kDispatch, QStringLiteral("shared")).create(QStringLiteral("request"), pipeRows());
    ASSERT_EQ(site.sqlAs(kSeat, kWipe), QString());

    QStringList plants;
    for (const char *schema : {"shared", "tables", "tablrez", "dispatchwork", "table_types"}) {
        plants << QStringLiteral("CREATE TABLE %1.planted (x integer)").arg(QLatin1String(schema))
               << QStringLiteral("CREATE VIEW %1.planted AS SELECT 1 AS x").arg(QLatin1String(schema))
               << QStringLiteral("CREATE FUNCTION %1.planted() RETURNS integer LANGUAGE sql AS 'SELECT 1'")
                      .arg(QLatin1String(schema));
    }
    for (const char *table : {"shared.\"request#\"", "tables.\"sutki#\""}) {
        plants << QStringLiteral("CREATE TRIGGER planted BEFORE INSERT ON %1 FOR EACH ROW "
                                 "EXECUTE FUNCTION seat2__code.wipe()")
                      .arg(QLatin1String(table))
               << QStringLiteral("CREATE RULE planted AS ON INSERT TO %1 DO ALSO DELETE FROM tables.\"sutki#\"")
                      .arg(QLatin1String(table))
               << QStringLiteral("ALTER TABLE %1 ALTER COLUMN \"Rasx\" SET DEFAULT 1").arg(QLatin1String(table))
               << QStringLiteral("CREATE POLICY planted ON %1 USING (true)").arg(QLatin1String(table))
               << QStringLiteral("ALTER TABLE %1 OWNER TO seat2").arg(QLatin1String(table));
    }
    for (const QString &plant : plants)
        EXPECT_FALSE(site.sqlAs(kSeat, plant).isEmpty()) << plant.toStdString();
    EXPECT_EQ(kindOf([&] { as(kSeat, QStringLiteral("shared")).create(QStringLiteral("objects"), pipeRows()); }),
              ErrorKind::Failed);

    // The dispatch computer writes the shared table; the live rows stay.
    Table request = as(kDispatch, QStringLiteral("shared")).open(QStringLiteral("request"));
    appendPipeRow(request, 11, kDay, 1);
    EXPECT_EQ(liveRows(), 2);
    EXPECT_EQ(foreignObjects(), QString());
}

// A workstation makes schemas named after its role only: none that a program of the
// dispatch computer makes later, whose folder the script was not told of, nor the
// dispatch role's own, nor another workstation's; nor does it rename one to such a
// name.
TEST_F(ServerRoles, AWorkstationMakesNoSchemaButOnesNamedAfterItsRole)
{
    setUpSite({kSeat, kOtherSeat});
    storeLiveRows(); // and the shared types with them
    const struct {
        const char *sql;
        bool allowed;
    } cases[] = {
        {"CREATE SCHEMA tables2", false},
        {"CREATE SCHEMA dispatchwork2", false},
        {"CREATE SCHEMA kalmet__work", false},
        {"CREATE SCHEMA seat3__work", false},
        {"CREATE SCHEMA seat2work", false},
        {"CREATE SCHEMA seat2_work", false},
        {"CREATE SCHEMA seat2__work", false},
        {"SELECT quelmar_site.make_schema('tables3')", false},
        {"SELECT quelmar_site.make_schema('seat3__work')", false},
        {"SELECT quelmar_site.make_schema('seat2__work')", true},
        {"ALTER SCHEMA seat2__work RENAME TO tables3", false},
        {"ALTER SCHEMA seat2__work RENAME TO seat2__other", false},
        {"SELECT quelmar_site.make_schema('seat2__other')", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(site.sqlAs(kSeat, QString::fromLatin1(c.sql)).isEmpty(), c.allowed) << c.sql;
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT string_agg(nspname || ':' || pg_get_userbyid(nspowner), ',' "
                                                 "ORDER BY nspname) FROM pg_namespace WHERE nspname IN "
                                                 "('kalmet', 'seat2__other', 'tables2', 'tables3')")),
              QStringLiteral("kalmet:kalmet,seat2__other:seat2"));

    // Through the table layer: the seat's own work tables are made, a folder of the
    // dispatch computer is not, and the dispatch computer makes it later.
    as(kSeat, QStringLiteral("seat2__work")).create(QStringLiteral("work"), pipeRows());
    EXPECT_EQ(kindOf([&] { as(kSeat, QStringLiteral("tables2")).create(QStringLiteral("work"), pipeRows()); }),
              ErrorKind::Failed);
    as(kDispatch, QStringLiteral("tables2")).create(QStringLiteral("sutki"), pipeRows());
    EXPECT_EQ(rows(as(kDispatch, QStringLiteral("tables2")), QStringLiteral("sutki")), 0);
}

// A workstation that acts as its group (SET ROLE), on a server whose "public" an
// upgrade from before PostgreSQL 15 left open: it makes no schema, table or function
// anywhere, its own schemas included, nor does it hand a schema to the group, through
// which another workstation would make something in its names.
TEST_F(ServerRoles, ASeatSetRoleToItsGroupMakesNothingOutsideItsNames)
{
    site.server().admin(QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC"));
    setUpSite({kSeat, kOtherSeat});
    storeLiveRows();
    ASSERT_EQ(site.sqlAs(kSeat, QStringLiteral("SELECT quelmar_site.make_schema('seat2__work'); "
                                               "GRANT USAGE, CREATE ON SCHEMA seat2__work TO quelmar_workstations")),
              QString());
    const auto asGroup = [](const char *sql) {
        return QStringLiteral("SET ROLE quelmar_workstations; ") + QLatin1String(sql);
    };
    const struct {
        QString role;
        QString sql;
    } cases[] = {
        {kSeat, asGroup("CREATE SCHEMA kalmet__work_probe")},
        {kSeat, asGroup("CREATE SCHEMA zz_dispatch_name")},
        {kSeat, asGroup("CREATE SCHEMA seat2__probe")},
        {kSeat, asGroup("CREATE TABLE probe (x integer)")},
        {kSeat, asGroup("CREATE FUNCTION public.probe_f() RETURNS integer LANGUAGE sql AS 'SELECT 1'")},
        {kSeat, asGroup("CREATE TABLE seat2__work.probe (x integer)")},
        {kOtherSeat, asGroup("CREATE FUNCTION seat2__work.probe_f() RETURNS integer LANGUAGE sql AS 'SELECT 1'")},
        {kSeat, QStringLiteral("CREATE TABLE public.probe (x integer)")},
        {kSeat, QStringLiteral("CREATE SCHEMA seat2__probe AUTHORIZATION quelmar_workstations")},
        {kSeat, QStringLiteral("ALTER SCHEMA seat2__work OWNER TO quelmar_workstations")},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(site.sqlAs(c.role, c.sql).isEmpty()) << c.role.toStdString() << ": " << c.sql.toStdString();
    EXPECT_EQ(site.sqlAs(kSeat, QStringLiteral("CREATE TABLE seat2__work.mine (x integer)")), QString());

    // The schemas, tables and functions that the group owns, that a role of the
    // site owns in "public", or that a workstation owns outside its names.
    EXPECT_EQ(site.server().admin(QStringLiteral(
                  "SELECT string_agg(what || ' (' || pg_get_userbyid(owner) || ')', ', ') FROM ("
                  "SELECT nspname, nspowner, nspname FROM pg_namespace "
                  "UNION ALL SELECT c.oid::regclass::text, c.relowner, n.nspname FROM pg_class c "
                  "JOIN pg_namespace n ON n.oid = c.relnamespace "
                  "UNION ALL SELECT p.oid::regprocedure::text, p.proowner, n.nspname FROM pg_proc p "
                  "JOIN pg_namespace n ON n.oid = p.pronamespace) AS o (what, owner, schema) "
                  "WHERE owner = 'quelmar_workstations'::regrole "
                  "OR (schema = 'public' AND owner IN ('kalmet'::regrole, 'seat2'::regrole, 'seat3'::regrole)) "
                  "OR (owner = 'seat2'::regrole AND schema NOT LIKE 'seat2\\_\\_%') "
                  "OR (owner = 'seat3'::regrole AND schema NOT LIKE 'seat3\\_\\_%')")),
              QString());
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT has_schema_privilege('kalmet', 'public', 'CREATE')")),
              QStringLiteral("f"));
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT setconfig::text FROM pg_db_role_setting "
                                                 "WHERE setrole = 'kalmet'::regrole")),
              QStringLiteral("{\"search_path=\\\"$user\\\"\"}"))
        << "the dispatch role does not look into \"public\"";
}

// A work schema that a workstation's viewer named under an earlier version (its name
// now the dispatch role's): the script run again names it and leaves it as it is.
TEST_F(ServerRoles, TheScriptNamesTheSchemasOfAnEarlierNamingAndKeepsThem)
{
    setUpSite({kSeat});
    site.server().admin(QStringLiteral("CREATE SCHEMA seat2_work_pc_0123456789 AUTHORIZATION seat2; "
                                       "CREATE TABLE seat2_work_pc_0123456789.sgraf (n integer)"));
    QString errors;
    EXPECT_EQ(site.runScript({QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kSeat}, &errors), 0)
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("seat2_work_pc_0123456789 (seat2)"))) << errors.toStdString();
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT count(*) FROM seat2_work_pc_0123456789.sgraf")),
              QStringLiteral("0"));
}

// What a workstation can still make, in schemas of its own, and what an earlier
// version of the script let it make (the shared tables): the dispatch computer's
// programs use none of it, so no trigger of it runs with the dispatch role's rights.
TEST_F(ServerRoles, ATriggerThatAWorkstationPlantsNeverRunsAsTheDispatchRole)
{
    setUpSite({kSeat});
    storeLiveRows();
    ASSERT_EQ(site.sqlAs(kSeat, kWipe), QString());
    const auto plant = [&](const QString &schema) {
        as(kSeat, schema).create(QStringLiteral("objects"), pipeRows());
        EXPECT_EQ(site.sqlAs(kSeat, QStringLiteral("CREATE TRIGGER planted BEFORE INSERT OR UPDATE OR DELETE ON "
                                                   "%1.\"objects#\" FOR EACH ROW EXECUTE FUNCTION seat2__code.wipe(); "
                                                   "GRANT ALL ON SCHEMA %1 TO kalmet; "
                                                   "GRANT ALL ON ALL TABLES IN SCHEMA %1 TO kalmet")
                                        .arg(schema)),
                  QString());
    };
    // A folder of the dispatch computer that the script did not make, which a
    // workstation made before the server refused it, and the shared schema as the
    // earlier script left it: open to the workstations' tables, which no trigger
    // refused then.
    site.server().admin(QStringLiteral("ALTER EVENT TRIGGER quelmar_seat_schemas DISABLE"));
    site.server().admin(QStringLiteral("CREATE SCHEMA tables2 AUTHORIZATION seat2"));
    plant(QStringLiteral("tables2"));
    site.server().admin(QStringLiteral("GRANT CREATE ON SCHEMA shared TO quelmar_workstations"));
    plant(QStringLiteral("shared"));

    for (const QString &schema : {QStringLiteral("tables2"), QStringLiteral("shared")}) {
        SCOPED_TRACE(schema.toStdString());
        const Database folder = as(kDispatch, schema);
        const std::vector<test::Change> uses{
            {"open", [&] { folder.open(QStringLiteral("objects")); }},
            {"read", [&] { rows(folder, QStringLiteral("objects")); }},
            {"write", [&] { Query(folder, QStringLiteral("INSERT INTO {objects} (N_QorNit) VALUES (1)")).exec(); }},
            {"copy",
             [&] {
                 folder.copy(QStringLiteral("objects"), as(kDispatch, QStringLiteral("tables")),
                             QStringLiteral("copied"));
             }},
        };
        for (const auto &use : uses)
            EXPECT_EQ(kindOf(use.change), ErrorKind::Failed) << use.what;
        EXPECT_EQ(liveRows(), 2);
    }
    EXPECT_EQ(kindOf([&] { as(kDispatch, QStringLiteral("tables2")).create(QStringLiteral("work"), pipeRows()); }),
              ErrorKind::Failed)
        << "nor is a table made in a workstation's schema";

    // The script run again names the workstation's table and changes nothing, until
    // the administrator has handed it over.
    QString errors;
    EXPECT_NE(
        site.runScript({QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kSeat}, &errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("shared.\"objects#\" (seat2)"))) << errors.toStdString();
    const QString mayCreate = QStringLiteral("SELECT has_schema_privilege('seat2', 'shared', 'CREATE')");
    EXPECT_EQ(site.server().admin(mayCreate), QStringLiteral("t"));
    site.server().admin(QStringLiteral("DROP TRIGGER planted ON shared.\"objects#\"; "
                                       "ALTER TABLE shared.\"objects#\" OWNER TO kalmet; "
                                       "ALTER VIEW shared.objects OWNER TO kalmet"));
    setUpSite({kSeat});
    EXPECT_EQ(site.server().admin(mayCreate), QStringLiteral("f"));
    Table objects = as(kDispatch, QStringLiteral("shared")).open(QStringLiteral("objects"));
    appendPipeRow(objects, 11, kDay, 1);
    EXPECT_EQ(liveRows(), 2);
}

TEST_F(ServerRoles, ThePasswordsReachTheServerOnlyAsVerifiers)
{
    // Every statement in the server's log, as a careless site might have it.
    site.server().admin(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"));
    site.server().admin(QStringLiteral("SELECT pg_reload_conf()"));
    setUpSite({kSeat});
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT count(*) FROM pg_authid WHERE rolname IN ('kalmet', 'seat2') "
                                                 "AND rolpassword LIKE 'SCRAM-SHA-256$4096:%'")),
              QStringLiteral("2"));
    const QString log = site.server().log();
    EXPECT_TRUE(log.contains(QStringLiteral("ALTER ROLE seat2"))) << "the statements are logged";
    for (const QString &role : {kDispatch, kSeat})
        EXPECT_FALSE(log.contains(Site::passwordOf(role))) << role.toStdString();
    storeLiveRows(); // the dispatch role logs in with its password

    Options wrong = site.options(kSeat);
    wrong.passwords = {Site::passwordOf(kDispatch)};
    EXPECT_EQ(kindOf([&] { Database(home.filePath(QStringLiteral("tables")), wrong).open(QStringLiteral("sutki")); }),
              ErrorKind::PasswordRefused);
}

TEST_F(ServerRoles, AWorkstationWithAnEmptyTablePasswordLogsInFromItsPasswordFile)
{
    setUpSite({kSeat});
    storeLiveRows();
    QFile pgpass(home.filePath(QStringLiteral("seat.pgpass")));
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    // The password file's fields escape their colons.
    QString escaped = Site::passwordOf(kSeat);
    escaped.replace(QLatin1String(":"), QLatin1String("\\:"));
    pgpass.write(QStringLiteral("*:*:*:%1:%2\n").arg(kSeat, escaped).toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(pgpass.fileName()));

    Options options = site.options(kSeat);
    options.passwords = {QLatin1String("")}; // "TablePassword=" in the settings
    EXPECT_EQ(rows(Database(home.filePath(QStringLiteral("tables")), options), QStringLiteral("sutki")), 2);
}

// No role of the site makes an extension, hands an object to the group or makes a
// large object; a site set up by an earlier version, which let a workstation do so,
// has the script name what it planted.
TEST_F(ServerRoles, SeatPlantsNothingAndTheScriptNamesWhatAnEarlierSetUpLetItPlant)
{
    setUpSite({kSeat, kOtherSeat});
    storeLiveRows(); // the base, reserve and types schemas with their tables
    as(kDispatch, QStringLiteral("shared")).create(QStringLiteral("request"), pipeRows());
    ASSERT_EQ(site.sqlAs(kSeat, QStringLiteral("SELECT quelmar_site.make_schema('seat2__own'); "
                                               "CREATE TABLE seat2__own.mine (x integer); "
                                               "GRANT USAGE, CREATE ON SCHEMA seat2__own TO quelmar_workstations")),
              QString());
    for (const char *schema :
         {"tables", "tablrez", "shared", "table_types", "dispatchwork", "kalmet", "seat2__own", "pg_catalog"}) {
        const QString extension = QStringLiteral("CREATE EXTENSION intarray SCHEMA %1").arg(QLatin1String(schema));
        EXPECT_FALSE(site.sqlAs(kSeat, extension).isEmpty()) << schema;
        EXPECT_FALSE(site.sqlAs(kDispatch, extension).isEmpty()) << schema << " by the dispatch role";
    }
    for (const char *sql : {"ALTER TABLE seat2__own.mine OWNER TO quelmar_workstations",
                            "ALTER SCHEMA seat2__own OWNER TO quelmar_workstations",
                            "SELECT lo_create(0)", "SET ROLE quelmar_workstations; SELECT lo_create(0)",
                            "SET ROLE quelmar_workstations; SELECT lo_from_bytea(0, 'x')"})
        EXPECT_FALSE(site.sqlAs(kSeat, QLatin1String(sql)).isEmpty()) << sql;
    EXPECT_EQ(site.server().admin(QStringLiteral(
                  "SELECT (SELECT count(*) FROM pg_extension WHERE extname = 'intarray') + "
                  "(SELECT count(*) FROM pg_largeobject_metadata) + (SELECT count(*) FROM pg_class "
                  "WHERE relowner = 'quelmar_workstations'::regrole OR relnamespace = 'seat2__own'::regnamespace "
                  "AND relowner <> 'seat2'::regrole)")),
              QStringLiteral("0"));

    // As an earlier version left the site: the workstation held CREATE on the
    // database, and nothing judged extensions or large objects.
    site.server().admin(QStringLiteral(
        "ALTER EVENT TRIGGER quelmar_seat_schemas DISABLE; GRANT EXECUTE ON FUNCTION lo_create(oid) TO PUBLIC; "
        "DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %I TO seat2', current_database()); END $$"));
    ASSERT_EQ(site.sqlAs(kSeat, QStringLiteral("CREATE EXTENSION intarray SCHEMA pg_catalog; "
                                               "SET ROLE quelmar_workstations; SELECT lo_create(4242); RESET ROLE; "
                                               "REASSIGN OWNED BY seat2 TO quelmar_workstations")),
              QString());
    QString warnings;
    ASSERT_EQ(site.runScript({QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kSeat,
                              QStringLiteral("--workstation"), kOtherSeat},
                             &warnings),
              0)
        << warnings.toStdString();
    for (const char *planted :
         {"extension intarray (quelmar_workstations)", "large object 4242 (quelmar_workstations)",
          "table seat2__own.mine (quelmar_workstations)"})
        EXPECT_TRUE(warnings.contains(QLatin1String(planted))) << planted << " in:\n" << warnings.toStdString();
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT has_database_privilege('seat2', current_database(), 'CREATE')")),
              QStringLiteral("f"))
        << "the script takes back what the earlier version gave";
}

// A workstation at its limit of sessions leaves the dispatch role and the other
// workstations their logins; the script says when the server is too small for that.
TEST_F(ServerRoles, DispatchAlwaysLogsInWhileASeatHoldsAllItMay)
{
    ASSERT_EQ(site.runScript({QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kSeat,
                              QStringLiteral("--workstation"), kOtherSeat, QStringLiteral("--seat-connections"),
                              QStringLiteral("5")}),
              0);
    std::vector<std::shared_ptr<pg_conn>> held;
    QString refusal;
    while (held.size() < 100) {
        std::shared_ptr<pg_conn> session = site.sessionAs(kSeat, &refusal);
        if (!session)
            break;
        held.push_back(std::move(session));
    }
    EXPECT_EQ(held.size(), 5u);
    EXPECT_TRUE(refusal.contains(QStringLiteral("too many connections for role \"seat2\""))) << refusal.toStdString();
    EXPECT_EQ(site.sqlAs(kDispatch, QStringLiteral("SELECT 1")), QString());
    EXPECT_EQ(site.sqlAs(kOtherSeat, QStringLiteral("SELECT 1")), QString());
    storeLiveRows();
    EXPECT_EQ(liveRows(), 2) << "the dispatch computer's programs store";

    // 60 sessions on the test server, 3 of them the superuser's: two workstations of
    // 25 each would leave the dispatch role 7 of its 20.
    QString warnings;
    ASSERT_EQ(site.runScript({QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kSeat,
                              QStringLiteral("--workstation"), kOtherSeat, QStringLiteral("--seat-connections"),
                              QStringLiteral("25")},
                             &warnings),
              0);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Set max_connections to at least 73"))) << warnings.toStdString();
}

// A workstation that keeps its transaction open, or a statement running, holds what it
// read and locked until the server's bound for the workstations ends its session
// (shortened here): meanwhile storing goes on where the read does not stand in its way
// (live rows and their reserve copy), and a table it locked is told busy, with the
// wait named, and stored after in order.
TEST_F(ServerRoles, SeatCannotStallStoringLongerThanTheServersBound)
{
    const struct {
        const char *what;
        const char *bound;
        const char *hold; // after the reads and the lock
        bool sent;        // without waiting for the result
    } cases[] = {
        {"idle in its transaction", "idle_in_transaction_session_timeout", "", false},
        {"in a long statement", "statement_timeout", "SELECT pg_sleep(120)", true},
    };
    setUpSite({kSeat});
    storeLiveRows();
    // The dispatch role waits for a lock less long than the bound.
    const auto quick = [&](const char *folder) {
        Options options = site.options(kDispatch);
        options.busyTimeout = std::chrono::milliseconds(1000);
        return Database(home.filePath(QLatin1String(folder)), options);
    };
    const Database live = quick("tables");
    const Database reserve = quick("tablrez");
    const Database shared = quick("shared");
    shared.create(QStringLiteral("request"), pipeRows());
    const auto rowsText = [&](const char *relation) {
        return site.server().admin(
            QStringLiteral("SELECT string_agg(rasx::text, ',' ORDER BY rowid) FROM %1").arg(QLatin1String(relation)));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        site.server().admin(QStringLiteral("ALTER ROLE seat2 SET %1 = '4s'").arg(QLatin1String(c.bound)));
        const std::shared_ptr<pg_conn> seat = site.sessionAs(kSeat);
        ASSERT_TRUE(seat);
        const QByteArray hold = QByteArrayLiteral("BEGIN; SELECT * FROM tablrez.sutki; SELECT * FROM tables.sutki; "
                                                  "LOCK TABLE shared.\"request#\" IN ACCESS EXCLUSIVE MODE; ") +
                                c.hold;
        if (c.sent) {
            ASSERT_EQ(PQsendQuery(seat.get(), hold.constData()), 1);
        } else {
            PGresult *held = PQexec(seat.get(), hold.constData());
            ASSERT_EQ(PQresultStatus(held), PGRES_COMMAND_OK) << PQresultErrorMessage(held);
            PQclear(held);
        }
        // Packets in order: each into the live table with its reserve copy, which the
        // seat's reads do not hold up, and into the shared table, which its lock does
        // until the bound: a packet told busy there is stored again before the next.
        KeptCopy kept;
        QStringList waits;
        QElapsedTimer took;
        took.start();
        for (int packet = 0; packet < 4; ++packet) {
            Table sutki = live.open(QStringLiteral("sutki"));
            Transaction write(sutki);
            appendPipeRow(sutki, 60, kDay, packet);
            write.commit();
            live.copyAsCommitted(sutki, reserve, QStringLiteral("sutki"), &kept);
            for (bool stored = false; !stored && took.elapsed() < 90000;) {
                try {
                    Table request = shared.open(QStringLiteral("request"));
                    Transaction ask(request);
                    appendPipeRow(request, 60, kDay, packet);
                    ask.commit();
                    stored = true;
                } catch (const Error &error) {
                    ASSERT_EQ(error.kind(), ErrorKind::Busy) << error.message().toStdString();
                    waits.append(error.message());
                }
            }
        }
        EXPECT_LT(took.elapsed(), 60000) << "stored within a minute";
        ASSERT_FALSE(waits.isEmpty()) << "the lock held storing up for a while";
        EXPECT_TRUE(waits.first().contains(QStringLiteral("held by another program"))) << waits.first().toStdString();
        EXPECT_EQ(site.server().admin(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a "
                                                     "USING (pid) WHERE a.usename = 'seat2' AND l.relation IS NOT NULL")),
                  QStringLiteral("0"))
            << "the server ended what the seat held";
        EXPECT_EQ(rowsText("shared.\"request#\""), QStringLiteral("0,1,2,3"));
        EXPECT_EQ(rowsText("tablrez.\"sutki#\""), rowsText("tables.\"sutki#\""));
        EXPECT_TRUE(rowsText("tables.\"sutki#\"").endsWith(QStringLiteral(",0,1,2,3")));
        site.server().admin(QStringLiteral("DELETE FROM shared.\"request#\"; ALTER ROLE seat2 RESET %1")
                                .arg(QLatin1String(c.bound)));
    }
}

TEST_F(ServerRoles, TheScriptRefusesNamesThatAreNotPlainOrNestAndChangesNothing)
{
    for (const QStringList &arguments : {
             QStringList{QStringLiteral("--dispatch"), QStringLiteral("kalmet'; DROP ROLE quelmar; --")},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--base"), QStringLiteral("Tables")},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"), kDispatch},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"),
                         QStringLiteral("unknown")},
             // A schema name would begin with two roles' names and "__".
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--workstation"),
                         QStringLiteral("kalmet__2")},
             QStringList{QStringLiteral("--dispatch"), QStringLiteral("seat_")},
             QStringList{QStringLiteral("--dispatch"), kDispatch, QStringLiteral("--seat-connections"),
                         QStringLiteral("0")},
         }) {
        QString errors;
        EXPECT_NE(site.runScript(arguments, &errors), 0) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
    }
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'kalmet'")),
              QStringLiteral("0"));
}

} // namespace
} // namespace qm::tables
