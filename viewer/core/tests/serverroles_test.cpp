// The viewer's shared tables on a site's table server set up by
// scripts/tableserver-roles: the dispatch computer's viewer makes them at its start,
// and each workstation writes its request record and the object tree in them
// without making or owning anything there.
#include "common/config/tarvenix.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using namespace std::chrono_literals;
using tables::test::Site;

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
    const tables::Options options = site.options(Site::kSeat);
    const QString seatHome = QDir(home.path()).filePath(QStringLiteral("seat"));
    ASSERT_TRUE(QDir().mkpath(seatHome));
    tarvenix::Tarvenix ini(QDir(seatHome).filePath(QStringLiteral("Tarvenix.ini")));
    tarvenix::Batch settings;
    settings.write(tarvenix::files::TableServer, options.server);
    settings.write(tarvenix::files::TablePassword, options.passwords.first());
    ASSERT_TRUE(ini.apply(settings));
    const QByteArray ownHome = qgetenv("QUELMAR_HOME");
    qputenv("QUELMAR_HOME", QFile::encodeName(seatHome));
    const Databases databases = Databases::fromSettings(ini);
    qputenv("QUELMAR_HOME", ownHome);

    databases.work.create(QStringLiteral("Sgraf"), {{QStringLiteral("N"), tables::FieldType::Short}});
    EXPECT_TRUE(databases.work.exists(QStringLiteral("Sgraf")));
    EXPECT_EQ(site.server().admin(QStringLiteral("SELECT string_agg(left(nspname, 11), ', ') FROM pg_namespace "
                                                 "WHERE nspowner = 'seat2'::regrole")),
              QStringLiteral("seat2_work_"));
}

} // namespace
} // namespace qm::viewer
