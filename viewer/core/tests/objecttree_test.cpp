// The node record against bytes laid out by hand, damaged records and files, the
// editor's operations on the node table, and the two files of a saved tree.
#include "viewer/core/objectfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm::viewer {
namespace {

using namespace objectedit;

// A record written by hand at the older viewer's offsets: coefficient 1.5 at 0, the
// name "Abc" at 8, two members at 25 and 29 (51 and 4567892), images 1 and 2 at
// 4029 and 4030, an object (leaf 0) at 4031, the coefficients +1 and -1 at 4032.
QByteArray handMadeRecord()
{
    // The size follows from room for 1000 members: four-byte keys from 29 end at 4029, and
    // eight-byte coefficients from 4032 end at 12032. Whatever is not put below stays zero.
    QByteArray bytes(12032, '\0');
    const auto put = [&bytes](int offset, const char *hex) {
        const QByteArray raw = QByteArray::fromHex(hex);
        // Replacing as many bytes as are written keeps the record's length, so the later offsets
        // still hold.
        bytes.replace(offset, raw.size(), raw);
    };
    put(0, "000000000000f83f");
    // A length byte comes first, then the characters: 03, then 41 62 63 for "Abc".
    put(8, "03416263");
    put(25, "02000000");
    // Keys are little-endian: 33000000 is 51 and 54b34500 is 0x45b354, which is 4567892.
    put(29, "3300000054b34500");
    put(4029, "010200");
    put(4032, "000000000000f03f000000000000f0bf");
    return bytes;
}

// Decoding is checked field by field, then encoding must give back the same bytes, including the
// zeros in the unused name and member space.
TEST(ViewerObjectTreeRecord, RoundTripAgainstTheHandMadeBytes)
{
    const std::optional<TNodeRec> record = decodeNodeRec(handMadeRecord());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->coefficient, 1.5);
    EXPECT_EQ(record->name, QStringLiteral("Abc"));
    // Key and coefficient lie in two separate arrays and are paired by position: the second key
    // goes with the second coefficient, -1.
    EXPECT_EQ(record->members, (std::vector<NodeMember>{{51, 1.0}, {4567892, -1.0}}));
    EXPECT_EQ(record->image, ObjectImage);
    EXPECT_EQ(record->selectedImage, SelectedObjectImage);
    EXPECT_FALSE(record->leaf);
    EXPECT_EQ(encodeNodeRec(*record).toHex(), handMadeRecord().toHex());
}

// Each case overwrites one field of an otherwise good record, so the reason reported can come from
// that field alone. The values lie just past a limit or outside the known choices: e9030000 is
// 1001 against room for 1000 members, and 11 is a name length of 17 against 16.
TEST(ViewerObjectTreeRecord, DamagedRecordsAreRefusedWithTheirReason)
{
    const struct {
        int offset;
        const char *hex;
        const char *reason;
    } cases[] = {
        {25, "e9030000", "member count 1001"}, {25, "ffffffff", "member count -1"}, {8, "11", "name length 17"},
        {4029, "09", "images 9 and 2"},        {4031, "02", "leaf flag 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        QByteArray bytes = handMadeRecord();
        // Two hex digits make a byte, so "e9030000" replaces four bytes and the record keeps its
        // length.
        bytes.replace(c.offset, int(std::strlen(c.hex) / 2), QByteArray::fromHex(c.hex));
        QString problem;
        EXPECT_FALSE(decodeNodeRec(bytes, &problem));
        EXPECT_EQ(problem, QLatin1String(c.reason));
    }
    // One byte short of a whole record is refused too; here the wording of the reason is left
    // open.
    QString problem;
    EXPECT_FALSE(decodeNodeRec(handMadeRecord().left(12031), &problem));
}

// "level caption key:coefficient,…" for each node.
QStringList describe(const NodeTable &table)
{
    // Lines follow the table's own order, in which a node's children come after it, so a wrong
    // insert position shows up as well as wrong members.
    QStringList lines;
    for (const TreeNode &node : table.nodes()) {
        QStringList members;
        for (const NodeMember &member : node.record.members)
            members.append(QStringLiteral("%1:%2").arg(member.key).arg(member.coefficient));
        // The sign is part of the caption, and a node without members leaves a trailing space: "1
        // New - " is the caption "New -" with an empty list. Caption and members are filled in by
        // one call, so a percent sign in a caption is not taken for a place marker.
        lines.append(QStringLiteral("%1 %2 %3").arg(node.level).arg(node.caption, members.join(QLatin1Char(','))));
    }
    return lines;
}

// Root "Firm", object "A" under it, "B" under A, pipe 51 in B with +1.
NodeTable nestedTree()
{
    // The cases below address nodes by position: Firm is 0, A is 1, B is 2 and the pipe's node is
    // 3. Changing the order or number of nodes here changes what they edit.
    NodeTable table = emptyObjectTree(QStringLiteral("Firm"));
    const int a = createObject(table, 0, QStringLiteral("A"), std::nullopt).index;
    const int b = createObject(table, a, QStringLiteral("B"), std::nullopt).index;
    dropPipe(table, b, {QStringLiteral("p51"), 51}, 1.0);
    return table;
}

// Each case edits a fresh nested tree and compares the whole table, so effects on ancestors and on
// untouched nodes are both seen.
TEST(ViewerObjectTreeEdit, TheNodeTableFollowsEveryInsertAndDelete)
{
    const struct {
        const char *name;
        std::function<void(NodeTable &)> edit;
        QStringList expected;
    } cases[] = {
        {"the start", [](NodeTable &) {}, {"0 Firm 51:1", "1 A 51:1", "2 B 51:1", "3 p51+ 51:1"}},
        {"an object added after the root's last child",
         [](NodeTable &t) { createObject(t, 0, QStringLiteral("New"), -2.0); },
         {"0 Firm 51:1", "1 A 51:1", "2 B 51:1", "3 p51+ 51:1", "1 New - "}},
        {"a pipe dropped on a nested object goes to it and every ancestor",
         [](NodeTable &t) { dropPipe(t, 2, {QStringLiteral("p52"), 52}, -1.0); },
         {"0 Firm 51:1,52:-1", "1 A 51:1,52:-1", "2 B 51:1,52:-1", "3 p51+ 51:1", "3 p52- 52:-1"}},
        {"without the coefficient dialog: 1 and no sign",
         [](NodeTable &t) { dropPipe(t, 1, {QStringLiteral("p53"), 53}, std::nullopt); },
         {"0 Firm 51:1,53:1", "1 A 51:1,53:1", "2 B 51:1", "3 p51+ 51:1", "2 p53 53:1"}},
        {"an empty object deleted",
         [](NodeTable &t) { deleteNode(t, createObject(t, 1, QStringLiteral("E"), std::nullopt).index); },
         {"0 Firm 51:1", "1 A 51:1", "2 B 51:1", "3 p51+ 51:1"}},
        {"a one-member object deleted", [](NodeTable &t) { deleteNode(t, 2); }, {"0 Firm ", "1 A "}},
        {"a nested object deleted", [](NodeTable &t) { deleteNode(t, 1); }, {"0 Firm "}},
        {"one of two siblings holding the same pipe deleted: the parent keeps the other's",
         [](NodeTable &t) {
             const int y = createObject(t, 1, QStringLiteral("Y"), std::nullopt).index;
             dropPipe(t, y, {QStringLiteral("p51"), 51}, -1.0);
             // Y's index is still good after the drop because the pipe's node is inserted below Y,
             // not before it.
             deleteNode(t, y);
         },
         {"0 Firm 51:1", "1 A 51:1", "2 B 51:1", "3 p51+ 51:1"}},
        {"the same with the first sibling deleted",
         [](NodeTable &t) {
             const int y = createObject(t, 1, QStringLiteral("Y"), std::nullopt).index;
             dropPipe(t, y, {QStringLiteral("p51"), 51}, -1.0);
             // Index 2 is B, which goes together with its pipe node. Firm and A must then show
             // 51:-1, the coefficient of the remaining holder Y, and not the +1 that came with B.
             deleteNode(t, 2);
         },
         {"0 Firm 51:-1", "1 A 51:-1", "2 Y 51:-1", "3 p51- 51:-1"}},
        {"a drop on a pipe does nothing",
         [](NodeTable &t) { EXPECT_EQ(dropPipe(t, 3, {QStringLiteral("p52"), 52}, 1.0).refusal, Refusal::NotAnObject); },
         {"0 Firm 51:1", "1 A 51:1", "2 B 51:1", "3 p51+ 51:1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NodeTable table = nestedTree();
        c.edit(table);
        EXPECT_EQ(describe(table), c.expected);
    }
}

// The caption keeps the full typed text plus the sign, while the record's name is cut to its first
// 16 characters and carries no sign.
TEST(ViewerObjectTreeEdit, ObjectsKeepTheirTypedNameAndImages)
{
    NodeTable table = emptyObjectTree(QStringLiteral("Firm"));
    const int index = createObject(table, 0, QStringLiteral("Компрессорная станция 1"), 1.0).index;
    const TNodeRec &record = table.at(index).record;
    EXPECT_EQ(table.at(index).caption, QStringLiteral("Компрессорная станция 1 +"));
    EXPECT_EQ(record.name, QStringLiteral("Компрессорная ст"));
    EXPECT_EQ(record.image, ObjectImage);
    EXPECT_EQ(record.selectedImage, SelectedObjectImage);
    EXPECT_FALSE(record.leaf);
}

// Two limits are reached one at a time, members in an object and nodes in the table, so that each
// refusal has one possible cause.
TEST(ViewerObjectTreeEdit, CapacitiesRefuseTheEdit)
{
    NodeTable table = emptyObjectTree(QStringLiteral("Firm"));
    // The list is filled directly with 1000 entries; the pipe dropped next has another key, 52,
    // and would need entry 1001.
    table.at(0).record.members.assign(1000, NodeMember{51, 1.0});
    EXPECT_EQ(dropPipe(table, 0, {QStringLiteral("p"), 52}, 1.0).refusal, Refusal::MembersFull);
    // Emptied so that the member limit cannot be what refuses the drop further down.
    table.at(0).record.members.clear();
    // The loop ends because each object created adds a node; a refusal before kMaxNodes would keep
    // it running for good.
    while (table.size() < NodeTable::kMaxNodes)
        createObject(table, 0, QStringLiteral("o"), std::nullopt);
    EXPECT_EQ(createObject(table, 0, QStringLiteral("o"), std::nullopt).refusal, Refusal::NodesFull);
    EXPECT_EQ(dropPipe(table, 0, {QStringLiteral("p"), 52}, 1.0).refusal, Refusal::NodesFull);
    // A refused drop must leave the object as it was: a member without its pipe node would put the
    // two out of step.
    EXPECT_TRUE(table.at(0).record.members.empty());
}

// Every test gets a new fixture and with it an empty temporary folder, so no saved tree carries
// over from one test to the next.
class ViewerObjectTreeFiles : public testing::Test {
  protected:
    QString folder() const { return dir.path(); }
    qint64 objectsSize() const { return QFileInfo(dir.filePath(kObjectsFile)).size(); }
    QByteArray treeView() const
    {
        QFile file(dir.filePath(kTreeViewFile));
        // A file that cannot be opened reads as empty text, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeTreeView(const QByteArray &text) const
    {
        // Opening for writing alone truncates, so the text replaces the old file whole; leaving
        // the function closes it before the tree is loaded.
        QFile file(dir.filePath(kTreeViewFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
    recordfile::HeldFile::Retry retry{3, std::chrono::milliseconds(10)};
};

TEST_F(ViewerObjectTreeFiles, SavedTreeHasOneRecordANodeAndLoadsBack)
{
    NodeTable table = nestedTree();
    table.at(0).caption = QStringLiteral("Фирма");
    QString problem;
    ASSERT_TRUE(saveObjectTree(folder(), {}, table, retry, &problem)) << problem.toStdString();
    // Firm, A, B and the pipe make four records, 48128 bytes.
    EXPECT_EQ(objectsSize(), 4 * 12032);
    // One line a node, a tab for each level and CR LF at the end; the Cyrillic caption is stored
    // one byte a letter in Windows-1251.
    EXPECT_EQ(treeView(), QByteArray("\xD4\xE8\xF0\xEC\xE0\r\n\tA\r\n\t\tB\r\n\t\t\tp51+\r\n"));
    const LoadedObjectTree loaded = loadObjectTree(folder(), {}, retry);
    ASSERT_TRUE(loaded.ok()) << loaded.problem.toStdString();
    EXPECT_EQ(describe(loaded.table), describe(table));
    EXPECT_EQ(loaded.table.at(3).record, table.at(3).record);

    // Saving a smaller tree over a larger one must shorten the file, or the old records would
    // remain behind the root's.
    ASSERT_TRUE(saveObjectTree(folder(), {}, emptyObjectTree(QStringLiteral("Фирма")), retry, &problem));
    EXPECT_EQ(objectsSize(), 12032) << "only the root: one record";
}

TEST_F(ViewerObjectTreeFiles, DamagedFilesAreRefusedAndKept)
{
    QString problem;
    ASSERT_TRUE(saveObjectTree(folder(), {}, nestedTree(), retry, &problem));
    const struct {
        const char *name;
        std::function<void()> damage;
        const char *reason;
    } cases[] = {
        {"a record's member count",
         [this] {
             QFile objects(dir.filePath(kObjectsFile));
             ASSERT_TRUE(objects.open(QIODevice::ReadWrite));
             // Records count from 0, so this is the member count, at offset 25, of the second
             // node, A.
             objects.seek(12032 + 25);
             objects.write(QByteArray::fromHex("e9030000"));
         },
         "Objects, record 1: member count 1001"},
        {"a line too deep", [this] { writeTreeView("Firm\r\n\t\tA\r\n\tB\r\n\tC\r\n"); },
         "TreeView: line 2 is nested deeper than the line before it"},
        {"a line missing", [this] { writeTreeView("Firm\r\n\tA\r\n\t\tB\r\n"); },
         "Objects holds 4 records for the 3 nodes of TreeView"},
    };
    // The too-deep text keeps four lines to match the four records, so nesting is its one fault;
    // the text with a line missing is nested properly and fails on the count, 3 against 4.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew, since the case before left one of them damaged.
        ASSERT_TRUE(saveObjectTree(folder(), {}, nestedTree(), retry, &problem));
        c.damage();
        // Read after the damage: loading must leave even the damaged text as it found it, neither
        // repaired nor emptied.
        const QByteArray before = treeView();
        const LoadedObjectTree loaded = loadObjectTree(folder(), {}, retry);
        EXPECT_EQ(loaded.problem, QLatin1String(c.reason));
        EXPECT_EQ(treeView(), before);
        EXPECT_EQ(objectsSize(), 4 * 12032);
    }
    // The records alone are not enough, as the levels and full captions are stored in TreeView.
    QFile::remove(dir.filePath(kTreeViewFile));
    EXPECT_FALSE(loadObjectTree(folder(), {}, retry).ok()) << "records without their captions";
}

// Loading from an empty folder succeeds with a table of no nodes, not even a root, and leaves an
// Objects file behind.
TEST_F(ViewerObjectTreeFiles, AnEmptyOrMissingObjectsFileIsAnEmptyTree)
{
    const LoadedObjectTree loaded = loadObjectTree(folder(), {}, retry);
    EXPECT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.table.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(kObjectsFile)));
}

} // namespace
} // namespace qm::viewer
