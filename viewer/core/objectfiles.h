#pragma once

#include "platform/recordfile/heldfile.h"
#include "viewer/core/nodetable.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The saved object tree: the file "TreeView" with its captions, one line a node in
// pre-order, a tab for each level, code page 1251 and CR LF; and the file "Objects"
// with one node record a node, in the same order. Both come from outside the
// program (the older viewer, a copy, a disk): nothing in them is trusted.
namespace qm::viewer {

inline const QString kTreeViewFile = QStringLiteral("TreeView");
inline const QString kObjectsFile = QStringLiteral("Objects");

// The TreeView text of the table.
QByteArray formatTreeView(const NodeTable &table);

// The tree of this TreeView text and these records (`record(i)` for i below
// `recordCount`), or nullopt with the reason: a line nested deeper than one level
// below the line before it, more than 8256 lines, a damaged record, or a record
// count other than the line count.
std::optional<NodeTable> objectTreeFrom(const QByteArray &treeView, qint64 recordCount,
                                        const std::function<QByteArray(qint64)> &record, QString *problem);

struct LoadedObjectTree {
    // The tree; empty when the Objects file holds no records.
    NodeTable table;
    // Why the files were not read; the files are left as they are.
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};

// Reads the tree saved in `folder`. An Objects file without records is an empty
// tree (the file is made when missing).
LoadedObjectTree loadObjectTree(const QString &folder, recordfile::HeldFile::Retry retry);

// Writes TreeView and Objects with one record a node; false with the reason in
// `problem` when a file cannot be written.
bool saveObjectTree(const QString &folder, const NodeTable &table, recordfile::HeldFile::Retry retry,
                    QString *problem);

} // namespace qm::viewer
