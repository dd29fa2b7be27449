#pragma once

#include "viewer/core/nodetable.h"

#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;

// A tree control that shows a node table: its items in the table's pre-order, each
// with the icons of its record's images.
namespace qm::viewer {

// The icon of an image index (root, object, selected object, pipe, marked pipe).
QIcon nodeIcon(int image);

// Fills the tree with the table's nodes, expanded.
void fillTree(QTreeWidget *tree, const NodeTable &table);

// The item's position in pre-order; -1 for none.
int absoluteIndex(const QTreeWidget *tree, const QTreeWidgetItem *item);
// The item at that pre-order position, or null.
QTreeWidgetItem *itemAtIndex(const QTreeWidget *tree, int index);

// Shows the image of a node: its own (or marked) and its selected image.
void setNodeImages(QTreeWidgetItem *item, int image, int selectedImage);
// The image index the node shows.
int nodeImageOf(const QTreeWidgetItem *item);

// A new item for the table's node under `parent`, or at the top without one.
QTreeWidgetItem *addNodeItem(QTreeWidget *tree, QTreeWidgetItem *parent, const TreeNode &node);

} // namespace qm::viewer
