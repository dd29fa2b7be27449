// The viewer's shared tables on a site's table server set up by
// scripts/tableserver-roles: the dispatch computer's viewer makes them at its start,
// and each workstation writes its request record and the object tree in them
// without making or owning anything there.
#include "common/config/tarvenix.h"
#include "common/siteconfig.h"
#include "platform/tables/server.h"
#include "platform/tables/tests/site.h"
#include "testsupport/eventpump.h"
#include "testsupport/logcapture.h"
#include "viewer/core/databases.h"
#include "viewer/core/lifecycle.h"
#include "viewer/core/log.h"
#include "viewer/core/objectfiles.h"
#include "viewer/core/requeststore.h"
#include "viewer/core/sharedtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using namespace std::chrono_literals;
using tables::test::Site;

// The databases of the viewer of `role` in its home folder `<home>/<role>`.
Databases viewerDatabases(const Site &site, const QString &home, const QString &role)
{
    const tables::Options options = site.options(role);
    const QString roleHome = QDir(home).filePath(role);
    EXPECT_TRUE(QDir().mkpath(roleHome));
    tarvenix::Tarvenix ini(QDir(roleHome).filePath(QStringLiteral("Tarvenix.ini")));
    tarvenix::Batch settings;
    settings.write(tarvenix::files::TableServer, options.server);
    settings.write(tarvenix::files::TablePassword, options.passwords.first());
    EXPECT_TRUE(ini.apply(settings));
    const QByteArray ownHome = qgetenv("QUELMAR_HOME");
    qputenv("QUELMAR_HOME", QFile::encodeName(roleHome));
    const Databases databases = Databases::fromSettings(ini);
    qputenv("QUELMAR_HOME", ownHome);
    return databases;
}

class ViewerServerRoles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(site.setUp({Site::kSeat, Site::kOtherSeat})); }

    // The request record of the seat's computer, with one request slot set.
    bool request(const QString &role, std::uint16_t value) const
    {
        const auto store = RequestStore::of(home.path(), site.options(role));
        if (!clearRequestRecord(*store, role, retry))
            return false;
        return store->change(role, retry, [value](TPollRequestRecord &record) {
            record.setSlot(RequestSlot::Daily, value);
            return true;
        });
    }

    // The shared tables and views, and what owns them.
    QString sharedOwners() const
    {
        return site.server().admin(QStringLiteral("SELECT string_agg(relname || ' ' || pg_get_userbyid(relowner), ', ' "
                                                  "ORDER BY relname) FROM pg_class c JOIN pg_namespace n "
                                                  "ON n.oid = c.relnamespace WHERE n.nspname = 'shared' "
                                                  "AND relkind IN ('r', 'v')"));
    }

    QTemporaryDir home;
    Site site{home.path()};
    recordfile::HeldFile::Retry retry{3, 10ms};
};

TEST_F(ViewerServerRoles, TheDispatchViewerMakesTheSharedTablesAndEverySeatWritesTheirRows)
{
    // Before the dispatch computer's viewer has started, a seat makes nothing.
    EXPECT_FALSE(request(Site::kSeat, 1));
    QString problem;
    EXPECT_FALSE(saveObjectTree(home.path(), site.options(Site::kSeat),
                                objectedit::emptyObjectTree(QStringLiteral("Firm")), retry, &problem));
    EXPECT_EQ(sharedOwners(), QString());

    makeSharedTables(site.options(Site::kDispatch));
    EXPECT_FALSE(objectTreeSaved(home.path(), site.options(Site::kDispatch))) << "made empty";
    EXPECT_TRUE(request(Site::kSeat, 2));
    EXPECT_TRUE(request(Site::kOtherSeat, 3));
    ASSERT_TRUE(saveObjectTree(home.path(), site.options(Site::kSeat),
                               objectedit::emptyObjectTree(QStringLiteral("Firm")), retry, &problem))
        << problem.toStdString();

    const auto dispatch = RequestStore::of(home.path(), site.options(Site::kDispatch));
    EXPECT_EQ(dispatch->computers(), (QStringList{Site::kSeat, Site::kOtherSeat}));
    dispatch->change(Site::kOtherSeat, retry, [](TPollRequestRecord &record) {
        EXPECT_EQ(record.slot(RequestSlot::Daily), 3);
        return false;
    });
    for (const QString &role : {Site::kDispatch, Site::kOtherSeat}) {
        const LoadedObjectTree tree = loadObjectTree(home.path(), site.options(role), retry);
        ASSERT_TRUE(tree.ok()) << tree.problem.toStdString();
        EXPECT_EQ(tree.table.size(), 1) << role.toStdString();
    }
    EXPECT_EQ(sharedOwners(),
              QStringLiteral("objecttree kalmet, objecttree# kalmet, requests kalmet, requests# kalmet"));
}

// A seat that starts before the dispatch computer's viewer says so once, without
// trying to make the shared tables, and clears its record as soon as they are made.
TEST_F(ViewerServerRoles, ASeatThatStartsFirstClearsItsRecordOnceTheSharedTablesAreMade)
{
    int argc = 0;
    const QCoreApplication application(argc, nullptr);
    qm::test::LogCapture log(lcViewer());
    RequestRecordStart start(RequestStore::of(home.path(), site.options(Site::kSeat)), Site::kSeat, retry, 20ms);
    std::optional<bool> cleared;
    QObject::connect(&start, &RequestRecordStart::done, [&](bool done) { cleared = done; });
    start.begin();
    EXPECT_TRUE(start.waitsForTables());
    qm::test::pumpUntil([] { return false; }, 200ms);
    EXPECT_FALSE(cleared);

    makeSharedTables(site.options(Site::kDispatch));
    ASSERT_TRUE(qm::test::pumpUntil([&] { return cleared.has_value(); }));
    EXPECT_TRUE(*cleared);
    EXPECT_FALSE(start.waitsForTables());
    EXPECT_EQ(RequestStore::of(home.path(), site.options(Site::kDispatch))->computers(), QStringList{Site::kSeat});
    EXPECT_EQ(log.count(QStringLiteral("are not made yet")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("permission denied"))) << log.lines().join(u'\n').toStdString();
}

// A seat's viewer makes its work tables in a schema named after its role, the only
// schemas the site lets a workstation make.
TEST_F(ViewerServerRoles, ASeatsViewerMakesItsWorkTablesInASchemaOfItsRole)
{
    makeSharedTables(site.options(Site::kDispatch)); // and the table layer's types with them
    const Databases databases = viewerDatabases(site, home.path(), Site::kSeat);

    databases.work.create(QStringLiteral("Sgraf"), {{QStringLiteral("N"), tables::FieldType::Short}});
    EXPECT_TRUE(databases.work.exists(QStringLiteral("Sgraf")));
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT string_agg(left(nspname, 12), ', ') FROM pg_namespace "
                                                 "WHERE nspowner = 'seat2'::regrole")),
              QStringLiteral("seat2__work_"));
}

// The site's configuration that the dispatch computer keeps on the server: a seat
// reads in it what its viewer reads, and nowhere on the server any secret, in
// whatever spelling, nor a comment, dial command, telephone number or device address.
TEST_F(ViewerServerRoles, ASeatReadsNoSecretDialCommandOrDeviceAddressOfTheSitesConfiguration)
{
    makeSharedTables(site.options(Site::kDispatch)); // and the table layer's types with them
    const QStringList hidden{QStringLiteral("Hidden-1"),    QStringLiteral("Hidden-2"),    QStringLiteral("Hidden-3"),
                             QStringLiteral("Hidden-4"),    QStringLiteral("Hidden-5"),    QStringLiteral("Hidden-6"),
                             QStringLiteral("Hidden-7"),    QStringLiteral("Hidden-8"),    QStringLiteral("Hidden-9"),
                             QStringLiteral("84951234567"), QStringLiteral("10.20.30.40"), QStringLiteral("5021"),
                             QStringLiteral("RADIO-77"),    QStringLiteral("ttyUSB0")};
    const QByteArray file = "; by the configuration program\r\n;password=Hidden-1\r\n"
                            "[qor5] ; Kod=Hidden-2\r\nname=GRS-5\r\ntype=tarvenix\r\n  Password = Hidden-3\r\n"
                            "PASSWD=Hidden-4\r\npwd=Hidden-5\r\nkod=Hidden-6\r\nkey=Hidden-7\r\nSecret=Hidden-8\r\n"
                            "TablePassword=Hidden-9\r\nconnect=phone\r\natDial=atd84951234567\r\ncfg_year=24\r\n"
                            "run1=Main\r\n  ; run2 was Hidden-1\r\n"
                            "[qor1005]\r\nconnect=TCP\r\nIP=10.20.30.40\r\nPORT=5021\r\nIPServ=0\r\n"
                            "[qor2001]\r\nconnect=radiopad\r\naddr=RADIO-77\r\n"
                            "[ports]\r\ncom1=/dev/ttyUSB0\r\n[SERV_PAR]\r\nportserv=5021\r\n";
    ASSERT_TRUE(siteconfig::publish(site.as(Site::kDispatch, QStringLiteral("tables")), file));

    // Every row of every table and view the seat may read.
    QString readable;
    ASSERT_EQ(
        site.sqlAs(Site::kSeat,
                   QStringLiteral("SELECT query_to_xml(format('SELECT * FROM %I.%I', n.nspname, c.relname), "
                                  "true, false, '') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                                  "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                                  "AND has_table_privilege(c.oid, 'SELECT')"),
                   &readable),
        QString());
    EXPECT_TRUE(readable.contains(QStringLiteral("GRS-5"))) << "the kept configuration is read";
    for (const QString &text : hidden)
        EXPECT_FALSE(readable.contains(text)) << text.toStdString();
    EXPECT_FALSE(readable.contains(QStringLiteral("SERV_PAR")));

    // The seat's viewer reads the computers and their keys as the dispatch computer has them.
    const ombrel::Ombrel ini =
        siteconfig::workstationOmbrel(site.as(Site::kSeat, QStringLiteral("tables")),
                                      home.filePath(QStringLiteral("none.ini")), ombrel::Reader::Viewer)
            .snapshot();
    EXPECT_EQ(ini.computerNumbers(), (QList<int>{5, 1005, 2001}));
    const auto qor5 = ini.qor(5);
    EXPECT_EQ(qor5.read(ombrel::qor::name), QStringLiteral("GRS-5"));
    EXPECT_EQ(qor5.read(ombrel::qor::type), QStringLiteral("tarvenix"));
    EXPECT_EQ(qor5.read(ombrel::qor::cfg_year), 2024);
    EXPECT_EQ(qor5.read(ombrel::qor::run, 1), QStringLiteral("Main"));
    EXPECT_EQ(qor5.read(ombrel::qor::password), QString());
    EXPECT_EQ(ini.qor(1005).read(ombrel::qor::IP), QStringLiteral("0.0.0.0")) << "the reader's default";
}

// Roles whose names nest at "_": every schema name belongs to one of them alone. No
// role makes a schema in another's names, the work schemas of the viewers among them,
// nor renames one of its own into them; each makes its own.
TEST(SiteSchemaNames, SeatSchemaNamesBelongToOneRoleWhateverTheRolesAreCalled)
{
    const QString dispatch = QStringLiteral("site_kalmet");
    const QStringList seats{QStringLiteral("site"), QStringLiteral("seat"), QStringLiteral("seat_2")};
    const QStringList roles = QStringList{dispatch} + seats;
    QTemporaryDir home;
    const Site site(home.path(), roles);
    ASSERT_TRUE(site.setUp(seats, dispatch));
    makeSharedTables(site.options(dispatch)); // and the table layer's types with them

    QHash<QString, QString> workSchema;
    for (const QString &role : roles)
        workSchema.insert(role, tables::detail::schemaOfFolder(viewerDatabases(site, home.path(), role).work.folder()));
    ASSERT_TRUE(workSchema.value(dispatch).startsWith(QStringLiteral("site_kalmet__work_")));
    // The schemas of the roles, "name owner" each; of those named "<role>__..." alone.
    const auto owners = [&](const char *which) {
        return site.server().admin(
            QStringLiteral("SELECT string_agg(nspname || ' ' || pg_get_userbyid(nspowner), ', ' ORDER BY nspname COLLATE \"C\") "
                           "FROM pg_namespace WHERE pg_get_userbyid(nspowner) IN ('%1') AND %2")
                .arg(roles.join(QStringLiteral("', '")), QLatin1String(which)));
    };
    const QString before = owners("true");

    for (const QString &role : roles) {
        for (const QString &other : roles) {
            if (other == role)
                continue;
            const QString theirs = workSchema.value(other);
            QStringList names{theirs, other + QStringLiteral("__other")};
            // The form an earlier version gave a work schema is a name of the dispatch role's.
            if (role != dispatch)
                names << QString(theirs).replace(QStringLiteral("__work_"), QStringLiteral("_work_"));
            for (const QString &name : names) {
                EXPECT_FALSE(site.sqlAs(role, QStringLiteral("CREATE SCHEMA ") + name).isEmpty())
                    << role.toStdString() << " made " << name.toStdString();
            }
        }
    }
    EXPECT_EQ(owners("true"), before) << "no schema was made";

    // Each viewer makes its work tables in a schema of its own; no role renames its
    // own into another's names, and only the dispatch role, which may make schemas,
    // renames one at all.
    for (const QString &role : roles) {
        viewerDatabases(site, home.path(), role).work.create(QStringLiteral("Sgraf"),
                                                              {{QStringLiteral("N"), tables::FieldType::Short}});
    }
    for (const QString &role : roles) {
        const QString mine = workSchema.value(role);
        for (const QString &other : roles) {
            if (other == role)
                continue;
            EXPECT_FALSE(
                site.sqlAs(role, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2__other").arg(mine, other)).isEmpty())
                << role.toStdString() << " took the name of " << other.toStdString();
        }
        EXPECT_EQ(site.sqlAs(role, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2__other; "
                                                  "ALTER SCHEMA %2__other RENAME TO %1")
                                       .arg(mine, role))
                      .isEmpty(),
                  role == dispatch)
            << role.toStdString();
    }
    QStringList made;
    for (const QString &role : roles)
        made << workSchema.value(role) + u' ' + role;
    made.sort();
    EXPECT_EQ(owners("strpos(nspname, '__') > 0"), made.join(QStringLiteral(", ")));
}

} // namespace
} // namespace qm::viewer
