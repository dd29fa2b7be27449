#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"
#include "viewer/core/nodetable.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The saved object tree: the file "TreeView" with its captions, one line a node in
// pre-order, a tab for each level, code page 1251 and CR LF; and the file "Objects"
// with one node record a node, in the same order. Both come from outside the
// program (the older viewer, a copy, a disk): nothing in them is trusted.
//
// With a table server (`tables.server` below) the tree is the rows of the table
// "ObjectTree" in the server's schema "shared", the same for every workstation, in
// place of the two files of `folder`:
//
//   Node           Long       the node's place in pre-order, from 0 (its record number)
//   Member         Short      0 in the node's row; 1 .. n in the rows of its members
//   Level          Short      the node's nesting (the TreeView line's tabs)
//   Caption        Alpha 255  the TreeView line's caption
//   Name           Alpha 16   the record's name
//   Coefficient    Float      the node's coefficient; a member's in a member row
//   Image, SelectedImage
//                  Short      the record's images
//   Leaf           Logical    a pipe node
//   PipeKey        Long       a member row's N_QorNit
//
// They are read in one statement and saved in one transaction, whose lock on the tree
// stands where the file took its flock; the server's rows are checked as the files'
// bytes are.
namespace qm::viewer {

inline const QString kTreeViewFile = QStringLiteral("TreeView");
inline const QString kObjectsFile = QStringLiteral("Objects");
// The table of the tree on a table server, and its layout above.
inline const QString kTreeTable = QStringLiteral("ObjectTree");
tables::FieldList treeFields();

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
LoadedObjectTree loadObjectTree(const QString &folder, const tables::Options &tables,
                                recordfile::HeldFile::Retry retry);

// Writes TreeView and Objects with one record a node; false with the reason in
// `problem` when a file cannot be written.
bool saveObjectTree(const QString &folder, const tables::Options &tables, const NodeTable &table,
                    recordfile::HeldFile::Retry retry, QString *problem);

// A tree was saved: the TreeView file exists (on a server: the tree's table).
bool objectTreeSaved(const QString &folder, const tables::Options &tables);

// The records of the Objects file, made empty when missing; 0 when it cannot be
// read (the reason is logged).
qint64 countObjectRecords(const QString &folder, const tables::Options &tables, recordfile::HeldFile::Retry retry);

} // namespace qm::viewer
