#include "viewer/core/objectfiles.h"

#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace qm::viewer {

namespace {

struct CaptionLine {
    int level;
    QString caption;
};

std::optional<std::vector<CaptionLine>> parseTreeView(const QByteArray &text, QString *problem)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() > NodeTable::kMaxNodes) {
        *problem = QStringLiteral("%1 lines, more than %2 nodes").arg(lines.size()).arg(NodeTable::kMaxNodes);
        return std::nullopt;
    }
    std::vector<CaptionLine> parsed;
    parsed.reserve(std::size_t(lines.size()));
    int previousLevel = -1;
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        int level = 0;
        while (level < line.size() && line[level] == '\t')
            ++level;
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
    if (recordCount != qint64(lines->size())) {
        *problem = QStringLiteral("Objects holds %1 records for the %2 nodes of TreeView")
                       .arg(recordCount)
                       .arg(lines->size());
        return std::nullopt;
    }
    std::vector<TreeNode> nodes;
    nodes.reserve(lines->size());
    for (const CaptionLine &line : *lines) {
        std::optional<TNodeRec> decoded = decodeNodeRec(record(qint64(nodes.size())), &reason);
        if (!decoded) {
            *problem = QStringLiteral("Objects, record %1: %2").arg(nodes.size()).arg(reason);
            return std::nullopt;
        }
        nodes.push_back({line.level, line.caption, std::move(*decoded)});
    }
    return NodeTable(std::move(nodes));
}

LoadedObjectTree loadObjectTree(const QString &folder, recordfile::HeldFile::Retry retry)
{
    LoadedObjectTree loaded;
    try {
        const recordfile::HeldFile objects =
            recordfile::HeldFile::open(QDir(folder).filePath(kObjectsFile), noderec::kSize, 0, retry);
        const qint64 count = objects.recordCount();
        if (count == 0)
            return loaded;
        QFile treeView(QDir(folder).filePath(kTreeViewFile));
        if (!treeView.open(QIODevice::ReadOnly)) {
            loaded.problem = QStringLiteral("%1: %2").arg(treeView.fileName(), treeView.errorString());
            return loaded;
        }
        std::optional<NodeTable> table = objectTreeFrom(
            treeView.readAll(), count, [&objects](qint64 i) { return objects.read(i); }, &loaded.problem);
        if (table)
            loaded.table = std::move(*table);
    } catch (const recordfile::RecordFileError &error) {
        loaded.problem = QString::fromUtf8(error.what());
    }
    return loaded;
}

bool saveObjectTree(const QString &folder, const NodeTable &table, recordfile::HeldFile::Retry retry,
                    QString *problem)
{
    QSaveFile treeView(QDir(folder).filePath(kTreeViewFile));
    if (!treeView.open(QIODevice::WriteOnly) || treeView.write(formatTreeView(table)) < 0 || !treeView.commit()) {
        *problem = QStringLiteral("%1: %2").arg(treeView.fileName(), treeView.errorString());
        return false;
    }
    try {
        recordfile::HeldFile objects =
            recordfile::HeldFile::open(QDir(folder).filePath(kObjectsFile), noderec::kSize, 0, retry);
        for (int i = 0; i < table.size(); ++i)
            objects.write(i, encodeNodeRec(table.at(i).record));
        objects.truncate(table.size());
    } catch (const recordfile::RecordFileError &error) {
        *problem = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}

} // namespace qm::viewer
