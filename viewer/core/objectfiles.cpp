/*
 * Loads, saves and counts the object tree, held either in two files of a folder or in the rows of
 * a server table, chosen by whether a server is named. Both loaders end in objectTreeFrom: the
 * file loader passes on the bytes it read, and the row loader first rebuilds the same text and
 * records, so one set of checks serves both. A node is known by its place in pre-order, so
 * captions, records and rows must keep one order. Loaders and savers turn storage exceptions into
 * a reason text, while the two counting helpers let them through to their callers.
 */
#include "viewer/core/objectfiles.h"

#include "platform/codepage/codepage.h"
#include "platform/posix/workfile.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/log.h"
#include "viewer/core/sharedtables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace qm::viewer {

namespace {

struct CaptionLine {
    int level;
    QString caption;
};

// Empty text gives an empty vector, not an error: splitting it leaves one empty piece, which is
// dropped. On failure the result is nullopt and problem holds the reason.
std::optional<std::vector<CaptionLine>> parseTreeView(const QByteArray &text, QString *problem)
{
    QList<QByteArray> lines = text.split('\n');
    // Text that ends in a line break leaves an empty piece at the end. Just that one piece goes; a
    // blank line before it still counts as a node at level 0 with an empty caption.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > NodeTable::kMaxNodes) {
        *problem = QStringLiteral("%1 lines, more than %2 nodes").arg(lines.size()).arg(NodeTable::kMaxNodes);
        return std::nullopt;
    }
    std::vector<CaptionLine> parsed;
    parsed.reserve(std::size_t(lines.size()));
    // Starting at -1 lets the first line pass only at level 0.
    int previousLevel = -1;
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        int level = 0;
        while (level < line.size() && line[level] == '\t')
            ++level;
        // A line may go one level deeper at most, or back up by any number. Levels 0, 1, 3 fail at
        // the third line, since 3 is more than 1 + 1; the message counts lines from 1.
        if (level > previousLevel + 1) {
            *problem = QStringLiteral("line %1 is nested deeper than the line before it").arg(parsed.size() + 1);
            return std::nullopt;
        }
        parsed.push_back({level, codepage::fromCp1251(line.mid(level))});
        previousLevel = level;
    }
    return parsed;
}

} // namespace

// Keeps the order of the table, so that line i pairs with record i again when parseTreeView reads
// the text back. An empty table gives empty text.
QByteArray formatTreeView(const NodeTable &table)
{
    QByteArray text;
    for (const TreeNode &node : table.nodes())
        text += QByteArray(node.level, '\t') + codepage::toCp1251(node.caption) + "\r\n";
    return text;
}

std::optional<NodeTable> objectTreeFrom(const QByteArray &treeView, qint64 recordCount,
                                        const std::function<QByteArray(qint64)> &record, QString *problem)
{
    QString reason;
    const std::optional<std::vector<CaptionLine>> lines = parseTreeView(treeView, &reason);
    if (!lines) {
        *problem = QStringLiteral("TreeView: ") + reason;
        return std::nullopt;
    }
    // Compared before a record is fetched, so record(i) is called just for i below recordCount.
    if (recordCount != qint64(lines->size())) {
        *problem = QStringLiteral("Objects holds %1 records for the %2 nodes of TreeView")
                       .arg(recordCount)
                       .arg(lines->size());
        return std::nullopt;
    }
    std::vector<TreeNode> nodes;
    nodes.reserve(lines->size());
    for (const CaptionLine &line : *lines) {
        // nodes grows by one with each decoded record, so its size is both the index of the
        // current line and the record number in the message.
        std::optional<TNodeRec> decoded = decodeNodeRec(record(qint64(nodes.size())), &reason);
        if (!decoded) {
            *problem = QStringLiteral("Objects, record %1: %2").arg(nodes.size()).arg(reason);
            return std::nullopt;
        }
        nodes.push_back({line.level, line.caption, std::move(*decoded)});
    }
    return NodeTable(std::move(nodes));
}

namespace {

// --- the files ------------------------------------------------------------------

LoadedObjectTree loadObjects(const QString &folder, recordfile::HeldFile::Retry retry)
{
    LoadedObjectTree loaded;
    try {
        const recordfile::HeldFile objects =
            recordfile::HeldFile::open(QDir(folder).filePath(kObjectsFile), noderec::kSize, 0, retry);
        const qint64 count = objects.recordCount();
        // TreeView is not opened in this case, so a folder that has no such file yet still loads
        // as an empty tree with no problem set.
        if (count == 0)
            return loaded;
        QFile treeView(QDir(folder).filePath(kTreeViewFile));
        if (!treeView.open(QIODevice::ReadOnly)) {
            loaded.problem = QStringLiteral("%1: %2").arg(treeView.fileName(), treeView.errorString());
            return loaded;
        }
        // The callback borrows objects by reference, which is enough because objectTreeFrom calls
        // it before returning. loaded.problem is written just on failure, so ok() stays true for a
        // good tree.
        std::optional<NodeTable> table = objectTreeFrom(
            treeView.readAll(), count, [&objects](qint64 i) { return objects.read(i); }, &loaded.problem);
        if (table)
            loaded.table = std::move(*table);
    } catch (const recordfile::RecordFileError &error) {
        loaded.problem = QString::fromUtf8(error.what());
    }
    return loaded;
}

bool saveObjects(const QString &folder, const NodeTable &table, recordfile::HeldFile::Retry retry, QString *problem)
{
    // TreeView goes first: if it cannot be replaced, Objects has not been opened yet and keeps its
    // records.
    if (const std::optional<QString> error =
            posix::replaceSynced(QDir(folder).filePath(kTreeViewFile), formatTreeView(table), 0644)) {
        *problem = *error;
        return false;
    }
    try {
        recordfile::HeldFile objects =
            recordfile::HeldFile::open(QDir(folder).filePath(kObjectsFile), noderec::kSize, 0, retry);
        for (int i = 0; i < table.size(); ++i)
            objects.write(i, encodeNodeRec(table.at(i).record));
        // Cuts off what a longer tree left behind. Going from 10 nodes to 7 rewrites records 0 to
        // 6; records 7 to 9 would make the count differ from the 7 lines, and objectTreeFrom would
        // refuse the tree.
        objects.truncate(table.size());
    } catch (const recordfile::RecordFileError &error) {
        *problem = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}

// A RecordFileError passes through to countObjectRecords, which logs it.
qint64 countObjects(const QString &folder, recordfile::HeldFile::Retry retry)
{
    return recordfile::HeldFile::open(QDir(folder).filePath(kObjectsFile), noderec::kSize, 0, retry).recordCount();
}

// --- the table server -------------------------------------------------------------

// Whoever saves the tree holds this lock of the server until its commit: the
// number of the tree's lock, the same in every program.
const QString kTakeTreeSaveLock = QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(1332898388)) AS held");

// An image a record could hold; any other number stays out of range, as the record
// check expects of a damaged one.
std::uint8_t imageOf(int number)
{
    // Clamping turns 300 into 255, where a bare cast would wrap it to 44, a number that could pass
    // for a real image.
    return std::uint8_t(std::clamp(number, 0, int(std::numeric_limits<std::uint8_t>::max())));
}

// The rows as the two files would hold them, checked as the files are.
std::optional<NodeTable> treeOfRows(tables::Query &rows, QString *problem)
{
    QByteArray treeView;
    std::vector<TNodeRec> records;
    for (bool more = rows.first(); more; more = rows.next()) {
        if (rows.field("Member").asInt() == 0) {
            // A node must carry the number of nodes read so far, so a gap or a repeat fails. After
            // nodes 0 and 1, both 1 and 3 are refused, because 2 belongs there.
            if (rows.field("Node").asInt64() != qint64(records.size())) {
                *problem = QStringLiteral("ObjectTree: node %1 where node %2 belongs")
                               .arg(rows.field("Node").asInt64())
                               .arg(records.size());
                return std::nullopt;
            }
            const int level = rows.field("Level").asInt();
            // The level becomes the length of the tab string below, so a negative or huge number
            // must stop here. Whether it suits the line before it is left to parseTreeView.
            if (level < 0 || level > NodeTable::kMaxNodes) {
                *problem = QStringLiteral("ObjectTree: node %1 at level %2").arg(records.size()).arg(level);
                return std::nullopt;
            }
            treeView += QByteArray(level, '\t') + codepage::toCp1251(rows.field("Caption").asString()) + "\r\n";
            TNodeRec &record = records.emplace_back();
            record.coefficient = rows.field("Coefficient").asDouble();
            record.name = rows.field("Name").asString();
            record.image = imageOf(rows.field("Image").asInt());
            record.selectedImage = imageOf(rows.field("SelectedImage").asInt());
            record.leaf = rows.field("Leaf").asBool();
        } else if (!records.empty() && rows.field("Node").asInt64() == qint64(records.size()) - 1) {
            // A member row belongs to the node read last: with 3 records so far it must say node
            // 2. Members keep the order of the rows.
            records.back().members.push_back({rows.field("PipeKey").asInt(), rows.field("Coefficient").asDouble()});
        } else {
            *problem = QStringLiteral("ObjectTree: a member of node %1, which has no row")
                           .arg(rows.field("Node").asInt64());
            return std::nullopt;
        }
    }
    for (const TNodeRec &record : records) {
        // Tested before the records are encoded, so encodeNodeRec gets at most kMaxMembers members
        // for a node.
        if (record.members.size() > std::size_t(TNodeRec::kMaxMembers)) {
            *problem = QStringLiteral("ObjectTree: %1 members of node \"%2\", more than %3")
                           .arg(record.members.size())
                           .arg(record.name)
                           .arg(TNodeRec::kMaxMembers);
            return std::nullopt;
        }
    }
    // Encoding the records here and decoding them in objectTreeFrom puts the rows through
    // decodeNodeRec, just as records from the file.
    return objectTreeFrom(
        treeView, qint64(records.size()), [&records](qint64 i) { return encodeNodeRec(records[std::size_t(i)]); },
        problem);
}

LoadedObjectTree loadRows(const tables::Options &options, recordfile::HeldFile::Retry retry)
{
    LoadedObjectTree loaded;
    try {
        const tables::Database shared = sharedTables(options, retry);
        // A table that does not exist yet and one without rows both give an empty tree with no
        // problem set.
        if (!shared.exists(kTreeTable))
            return loaded;
        // One statement reads one state of the tree: a save is whole or not yet there.
        tables::Query rows(shared, QStringLiteral("SELECT * FROM {ObjectTree} ORDER BY Node, Member"));
        rows.open();
        if (rows.eof())
            return loaded;
        if (std::optional<NodeTable> table = treeOfRows(rows, &loaded.problem))
            loaded.table = std::move(*table);
    } catch (const tables::Error &error) {
        loaded.problem = error.message();
    }
    return loaded;
}

// Writes the node's row and then one for each member, numbered as treeOfRows expects: node 5 with
// two members gives Member 0, 1 and 2, all under Node 5. A member row sets its key and coefficient
// besides these two numbers.
void appendNodeRows(tables::Table &rows, int node, const TreeNode &tree)
{
    rows.append();
    rows.field("Node").setInt(node);
    rows.field("Member").setInt(0);
    rows.field("Level").setInt(tree.level);
    rows.field("Caption").setString(tree.caption);
    rows.field("Name").setString(tree.record.name.left(TNodeRec::kMaxNameLength));
    rows.field("Coefficient").setDouble(tree.record.coefficient);
    rows.field("Image").setInt(tree.record.image);
    rows.field("SelectedImage").setInt(tree.record.selectedImage);
    rows.field("Leaf").setBool(tree.record.leaf);
    rows.post();
    // Members past the limit are not written, which keeps each node within the count that
    // treeOfRows accepts on loading.
    const int members = int(std::min<std::size_t>(tree.record.members.size(), TNodeRec::kMaxMembers));
    for (int member = 0; member < members; ++member) {
        rows.append();
        rows.field("Node").setInt(node);
        rows.field("Member").setInt(member + 1);
        rows.field("PipeKey").setInt(tree.record.members[std::size_t(member)].key);
        rows.field("Coefficient").setDouble(tree.record.members[std::size_t(member)].coefficient);
        rows.post();
    }
}

bool saveRows(const tables::Options &options, const NodeTable &table, recordfile::HeldFile::Retry retry,
              QString *problem)
{
    try {
        // The table is opened or made before the transaction begins on it; the lock, the DELETE
        // and the new rows then all go through this one object.
        tables::Table rows = openOrCreate(sharedTables(options, retry), kTreeTable, treeFields());
        tables::Transaction save(rows);
        // Where the file took its flock; readers read the last saved tree meanwhile.
        tables::Query(rows, kTakeTreeSaveLock).open();
        // The whole table is cleared and refilled, so this must follow the lock. Two saves running
        // at once could each delete the old rows and then both insert, leaving node numbers twice,
        // which treeOfRows refuses.
        tables::Query(rows, QStringLiteral("DELETE FROM {ObjectTree}")).exec();
        for (int node = 0; node < table.size(); ++node)
            appendNodeRows(rows, node, table.at(node));
        save.commit();
        return true;
    } catch (const tables::Error &error) {
        *problem = error.message();
        return false;
    }
}

qint64 countRows(const tables::Options &options, recordfile::HeldFile::Retry retry)
{
    const tables::Database shared = sharedTables(options, retry);
    if (!shared.exists(kTreeTable))
        return 0;
    // Member 0 marks a node's own row, so members are left out: 3 nodes with 5 members are 8 rows
    // but count as 3.
    tables::Query nodes(shared, QStringLiteral("SELECT COUNT(*) FROM {ObjectTree} WHERE Member = 0"));
    nodes.open();
    return nodes.field(0).asInt64();
}

} // namespace

// The loading, saving and counting code reaches these columns by name, partly inside SQL text, so
// a renamed column must change there too.
tables::FieldList treeFields()
{
    using tables::FieldType;
    return {{QStringLiteral("Node"), FieldType::Long},      {QStringLiteral("Member"), FieldType::Short},
            {QStringLiteral("Level"), FieldType::Short},    {QStringLiteral("Caption"), FieldType::Alpha, 255},
            {QStringLiteral("Name"), FieldType::Alpha, 16}, {QStringLiteral("Coefficient"), FieldType::Float},
            {QStringLiteral("Image"), FieldType::Short},    {QStringLiteral("SelectedImage"), FieldType::Short},
            {QStringLiteral("Leaf"), FieldType::Logical},   {QStringLiteral("PipeKey"), FieldType::Long}};
}

// The parameter tables shares its name with the namespace. Before :: the compiler considers just
// namespaces, types and templates, so both uses work side by side.
LoadedObjectTree loadObjectTree(const QString &folder, const tables::Options &tables,
                                recordfile::HeldFile::Retry retry)
{
    return tables.server.isEmpty() ? loadObjects(folder, retry) : loadRows(tables, retry);
}

bool saveObjectTree(const QString &folder, const tables::Options &tables, const NodeTable &table,
                    recordfile::HeldFile::Retry retry, QString *problem)
{
    return tables.server.isEmpty() ? saveObjects(folder, table, retry, problem)
                                   : saveRows(tables, table, retry, problem);
}

// A server that cannot be read gives the same false as a tree that was not saved; the log alone
// tells the two apart.
bool objectTreeSaved(const QString &folder, const tables::Options &tables)
{
    // Existence is enough here, since saveObjects writes TreeView even for a tree without nodes.
    if (tables.server.isEmpty())
        return QFileInfo::exists(QDir(folder).filePath(kTreeViewFile));
    try {
        // The dispatch computer's viewer makes the table empty: a tree is saved once it has rows.
        return countRows(tables, {}) > 0;
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the object tree is not found:" << error.message();
        return false;
    }
}

qint64 countObjectRecords(const QString &folder, const tables::Options &tables, recordfile::HeldFile::Retry retry)
{
    // The two helpers throw different exception types, so both are caught. After logging, control
    // falls to the final return, and the caller sees the same 0 as for an empty tree.
    try {
        return tables.server.isEmpty() ? countObjects(folder, retry) : countRows(tables, retry);
    } catch (const recordfile::RecordFileError &error) {
        qCWarning(lcViewer).noquote() << "the Objects file is not read:" << error.what();
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the object tree is not read:" << error.message();
    }
    return 0;
}

} // namespace qm::viewer
