// The pipe list over ident rows that the adapter stored: captions and keys of the
// three families and of a calling-in computer's run, and the four sort choices.
#include "viewer/core/pipelist.h"
#include "viewer/core/tests/identsupport.h"

namespace qm::viewer::test {
namespace {

const QString kLineAbbr = QStringLiteral("Тр-пр.");

class ViewerPipeList : public IdentRowsTest {
  protected:
    // The rows pass through the database: they are stored first and then read back by the code
    // under test, so the list reflects what the adapter really writes.
    std::vector<PipeEntry> storedList()
    {
        storeAllIdents();
        return readPipeList(varpel(), kLineAbbr);
    }
};

// The keys are enough to compare orders, since no two entries of the stored list share one.
std::vector<int> keysOf(const std::vector<PipeEntry> &entries)
{
    std::vector<int> keys;
    for (const PipeEntry &entry : entries)
        keys.push_back(entry.key);
    return keys;
}

TEST_F(ViewerPipeList, StoredIdentRowsGiveCaptionsAndKeysInTableOrder)
{
    const std::vector<PipeEntry> expected = {
        {QStringLiteral("TV(100)Тр-пр.(1) : арка"), 1001},
        {QStringLiteral("MR(9)Тр-пр.(1) : Нитка 1"), 91},
        {QStringLiteral("MR(9)Тр-пр.(2) : Нитка 2"), 92},
        {QStringLiteral("CV(10)Тр-пр.(1) : Линия 1"), 101},
        {QStringLiteral("CV(10)Тр-пр.(2) : Линия 2"), 102},
        {QStringLiteral("CV(10)Тр-пр.(3) : Линия 3"), 103},
        {QStringLiteral("MR(456789)Тр-пр.(2) : "), 4567892},
    };
    EXPECT_EQ(storedList(), expected);
}

TEST(ViewerPipeListEntry, FamilyCodeAndTheNitkaRule)
{
    // With nitka 0 or null the last digit of qorNit is the line: 1002 splits into 100 and 2, and
    // the key stays 1002. With another nitka qorNit is the whole address, so 456789 and 2 give the
    // key 4567892. Types 0 and 1 both read as TV.
    const struct {
        int qorNit;
        std::optional<int> nitka;
        int typeTV;
        const char16_t *caption;
        int key;
    } cases[] = {
        {51, 0, 0, u"TV(5)Line(1) : N", 51},
        {51, std::nullopt, 1, u"TV(5)Line(1) : N", 51},
        {1002, 0, 2, u"MR(100)Line(2) : N", 1002},
        {73, 0, 3, u"CV(7)Line(3) : N", 73},
        {74, 0, 4, u"CH(7)Line(4) : N", 74},
        {75, 0, 5, u"(7)Line(5) : N", 75}, // no family code beyond 4
        {456789, 2, 2, u"MR(456789)Line(2) : N", 4567892},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qorNit);
        const PipeEntry entry = pipeEntryOf(c.qorNit, c.nitka, c.typeTV, QStringLiteral("N"), QStringLiteral("Line"));
        EXPECT_EQ(entry.caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(entry.key, c.key);
    }
}

TEST_F(ViewerPipeList, SortsAreStableAndTheKeysFollowTheCaptions)
{
    const std::vector<PipeEntry> stored = storedList();
    // The family codes sort as text, CV before MR before TV. 4567892 stays behind 91 and 92 among
    // the MR entries because it was stored after them.
    const struct {
        PipeSort sort;
        std::vector<int> keys;
    } cases[] = {
        {PipeSort::None, {1001, 91, 92, 101, 102, 103, 4567892}},
        // Equal family codes keep the ident order.
        {PipeSort::Type, {101, 102, 103, 91, 92, 4567892, 1001}},
        // 9, 10, 100 as numbers, not as texts.
        {PipeSort::Address, {91, 92, 101, 102, 103, 1001, 4567892}},
        // Without letter case: "арка" before "Линия"; the empty name first.
        {PipeSort::Name, {4567892, 1001, 101, 102, 103, 91, 92}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.sort));
        // Each sort starts from a copy in stored order. Sorting the result of the case before
        // would let its order decide between equal entries.
        std::vector<PipeEntry> entries = stored;
        sortPipeList(entries, c.sort);
        EXPECT_EQ(keysOf(entries), c.keys);
    }
}

TEST(ViewerPipeListNodes, EachPipeIsATopLevelLeafWithItsOneMember)
{
    const NodeTable nodes = pipeListNodes({{QStringLiteral("a"), 51}, {QStringLiteral("b"), 4567892}});
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes.at(1).level, 0);
    // The single member carries the key of the pipe with the factor 1.0, so the pipe counts once
    // and with a plus sign.
    EXPECT_EQ(nodes.at(1).record.members, (std::vector<NodeMember>{{4567892, 1.0}}));
    EXPECT_TRUE(nodes.at(1).record.leaf);
    EXPECT_EQ(nodes.at(1).record.image, PipeImage);
}

} // namespace
} // namespace qm::viewer::test
