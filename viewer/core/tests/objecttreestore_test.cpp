// The saved object tree through the one interface of both places, the files of a
// folder or the rows on the table server: a tree loads back whole, a smaller one
// replaces it, nothing saved is an empty tree; on the server, rows that no tree could
// have written are refused, and a save waits for another save no longer than its
// tries while readers still see the last tree.
#include "viewer/core/objectfiles.h"

#include "platform/tables/query.h"
#include "platform/tables/tests/testutil.h"
#include "viewer/core/sharedtables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using namespace objectedit;
using namespace std::chrono_literals;
using tables::test::kOnServer;

// Root "Firm" with object "A", "B" under A, pipes 51 (+1) and 52 (-0.5) in B.
NodeTable twoPipeTree()
{
    // The root is node 0, A becomes node 1 and B node 2. The server test below names these numbers
    // in its statements, so a change in the order of creation changes what its cases break.
    NodeTable table = emptyObjectTree(QStringLiteral("Фирма"));
    const int a = createObject(table, 0, QStringLiteral("A"), std::nullopt).index;
    const int b = createObject(table, a, QStringLiteral("B"), 2.5).index;
    dropPipe(table, b, {QStringLiteral("p51"), 51}, 1.0);
    dropPipe(table, b, {QStringLiteral("p52"), 52}, -0.5);
    return table;
}

// Both places are given to each call, the folder and the table options, so the same tests run over
// files or over server rows. The folder is new for each test, but a table on the server outlives
// the test that filled it, which is why SetUp removes it.
class ViewerObjectTreeStore : public testing::Test {
  protected:
    void SetUp() override
    {
        // kOnServer stands first so that a run over files never asks the database whether the
        // table exists.
        if (kOnServer && shared().exists(QStringLiteral("ObjectTree")))
            shared().remove(QStringLiteral("ObjectTree"));
    }
    tables::Database shared() const { return sharedTables(options, {}); }
    void save(const NodeTable &table) const
    {
        QString problem;
        // A failed ASSERT leaves this helper alone and the calling test runs on, so the problem
        // text is printed here, where it is still known.
        ASSERT_TRUE(saveObjectTree(dir.path(), options, table, retry, &problem)) << problem.toStdString();
    }
    LoadedObjectTree load() const { return loadObjectTree(dir.path(), options, retry); }

    QTemporaryDir dir;
    tables::Options options = tables::test::onBackend();
    recordfile::HeldFile::Retry retry{3, 10ms};
};

TEST_F(ViewerObjectTreeStore, ATreeLoadsBackWholeAndASmallerOneReplacesIt)
{
    // A place without a saved tree is no failure: the load reports ok with an empty table, and the
    // count is 0.
    EXPECT_FALSE(objectTreeSaved(dir.path(), options));
    LoadedObjectTree loaded = load();
    EXPECT_TRUE(loaded.ok() && loaded.table.empty()) << "nothing saved: an empty tree";
    EXPECT_EQ(countObjectRecords(dir.path(), options, retry), 0);

    const NodeTable tree = twoPipeTree();
    save(tree);
    EXPECT_TRUE(objectTreeSaved(dir.path(), options));
    EXPECT_EQ(countObjectRecords(dir.path(), options, retry), tree.size());
    loaded = load();
    ASSERT_TRUE(loaded.ok()) << loaded.problem.toStdString();
    // The sizes must agree before the loop, which uses the indexes of the saved tree on the loaded
    // one.
    ASSERT_EQ(loaded.table.size(), tree.size());
    for (int node = 0; node < tree.size(); ++node) {
        SCOPED_TRACE(node);
        EXPECT_EQ(loaded.table.at(node).level, tree.at(node).level);
        EXPECT_EQ(loaded.table.at(node).caption, tree.at(node).caption);
        EXPECT_EQ(loaded.table.at(node).record, tree.at(node).record);
    }

    // This goes over the larger tree saved above. Nodes left behind from it would show in the
    // loaded size or in the record count, which is checked apart from the load.
    save(emptyObjectTree(QStringLiteral("Firm")));
    loaded = load();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.table.size(), 1) << "only the root is left";
    EXPECT_EQ(countObjectRecords(dir.path(), options, retry), 1);
}

#ifdef QM_TABLES_ON_SERVER

TEST_F(ViewerObjectTreeStore, RowsNoTreeCouldHaveWrittenAreRefusedAndKept)
{
    const struct {
        const char *name;
        const char *change;
        QVariantList parameters;
        const char *reason;
    } cases[] = {
        {"a node nested too deep", "UPDATE {ObjectTree} SET Level = 3 WHERE Node = 1 AND Member = 0", {},
         "TreeView: line 2 is nested deeper than the line before it"},
        {"a node missing", "DELETE FROM {ObjectTree} WHERE Node = 2 AND Member = 0", {},
         "ObjectTree: a member of node 2, which has no row"},
        {"a node twice", "UPDATE {ObjectTree} SET Node = 1 WHERE Node = 2 AND Member = 0", {},
         "ObjectTree: node 1 where node 2 belongs"},
        {"an image out of range", "UPDATE {ObjectTree} SET Image = 300 WHERE Node = 0 AND Member = 0", {},
         "Objects, record 0: images 255 and 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sound tree is saved again for each case, over the rows that the case before had
        // broken, so the damage does not add up.
        save(twoPipeTree());
        tables::Query(shared(), QString::fromLatin1(c.change), c.parameters).exec();
        const LoadedObjectTree loaded = load();
        EXPECT_EQ(loaded.problem, QLatin1String(c.reason));
        // A refused load hands out no part of the tree, not even the nodes before the bad row.
        EXPECT_TRUE(loaded.table.empty());
    }
}

TEST_F(ViewerObjectTreeStore, ASaveWaitsForAnotherNoLongerThanItsTriesAndReadersSeeTheLastTree)
{
    save(twoPipeTree());
    tables::Table other = shared().open(QStringLiteral("ObjectTree"));
    {
        tables::Transaction otherSave(other);
        // The number must be the lock key that a save takes, or the save below would go through.
        // The lock belongs to the transaction, so it is held until otherSave goes at the end of
        // this block.
        tables::Query(other, QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(1332898388)) AS held")).open();

        QString problem;
        EXPECT_FALSE(saveObjectTree(dir.path(), options, emptyObjectTree(QStringLiteral("Firm")), retry, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String("held by another program"))) << problem.toStdString();
        EXPECT_EQ(load().table.size(), twoPipeTree().size()) << "the reader does not wait for the save";
    }
    // The lock went with the transaction, so the same save that failed inside the block now
    // succeeds.
    save(emptyObjectTree(QStringLiteral("Firm")));
    EXPECT_EQ(load().table.size(), 1);
}

#endif

} // namespace
} // namespace qm::viewer
