/*
 * Shows a node table in a QTreeWidget and translates between items and their pre-order positions.
 * Filling turns the flat list of nodes with levels into nested items, and each item remembers in
 * two data roles which images it shows. Those roles let repeated image updates be skipped and let
 * callers read the image back. The icons are drawn in code once and shared by all items.
 */
#include "viewer/mainwindow/nodetree.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>

namespace qm::viewer {

namespace {

// Both roles live in column 0 and are written only by setNodeImages; other data stored on these
// items needs different role numbers.
constexpr int kImageRole = Qt::UserRole;
constexpr int kSelectedImageRole = Qt::UserRole + 1;

// Drawn here: a house for the root, folders for objects, a pipe, a ticked pipe.
QPixmap drawImage(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    switch (image) {
    case RootImage:
        painter.setBrush(QColor(200, 60, 40));
        painter.drawPolygon(QPolygonF({{1, 8}, {8, 1}, {15, 8}}));
        painter.setBrush(QColor(230, 220, 190));
        painter.drawRect(3, 8, 10, 7);
        break;
    case ObjectImage:
    case SelectedObjectImage:
        painter.setBrush(image == ObjectImage ? QColor(230, 190, 70) : QColor(250, 230, 140));
        painter.drawRect(1, 4, 14, 10);
        painter.drawRect(1, 2, 6, 2);
        break;
    case PipeImage:
    case MarkedPipeImage:
    default:
        painter.setBrush(QColor(90, 140, 200));
        painter.drawRoundedRect(1, 5, 14, 6, 2, 2);
        // The tick is drawn over the finished pipe, so the marked image differs from the plain one
        // by these two strokes only.
        if (image == MarkedPipeImage) {
            painter.setPen(QPen(QColor(200, 20, 20), 2));
            painter.drawLine(3, 8, 7, 13);
            painter.drawLine(7, 13, 14, 2);
        }
        break;
    }
    return pixmap;
}

} // namespace

QIcon nodeIcon(int image)
{
    // Drawn on the first call and kept for the rest of the run. Pixmaps need a running GUI
    // application, so that call must not come from a static initialiser.
    static const std::array<QIcon, 5> icons = [] {
        std::array<QIcon, 5> made;
        for (int i = 0; i < 5; ++i)
            made[std::size_t(i)] = QIcon(drawImage(i));
        return made;
    }();
    // Indexes out of range take the nearest image: -1 gives the root, 9 the marked pipe.
    return icons.at(std::size_t(std::clamp(image, 0, 4)));
}

void setNodeImages(QTreeWidgetItem *item, int image, int selectedImage)
{
    // Closing a view restores the images of every node, after each report of the
    // automatic run too: most nodes show them already.
    const QVariant shown = item->data(0, kImageRole);
    // The validity test matters for a new item: its missing data would read as 0, and an item
    // wanting images 0 and 0 would be left without an icon.
    if (shown.isValid() && shown.toInt() == image && item->data(0, kSelectedImageRole).toInt() == selectedImage)
        return;
    QIcon icon = nodeIcon(image);
    // Adds to a copy; QIcon detaches on change, so the shared icon stays as it was.
    icon.addPixmap(nodeIcon(selectedImage).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, icon);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
}

// Also gives 0 for an item that setNodeImages has never touched.
int nodeImageOf(const QTreeWidgetItem *item)
{
    return item->data(0, kImageRole).toInt();
}

QTreeWidgetItem *addNodeItem(QTreeWidget *tree, QTreeWidgetItem *parent, const TreeNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node.caption);
    setNodeImages(item, node.record.image, node.record.selectedImage);
    return item;
}

void fillTree(QTreeWidget *tree, const NodeTable &table)
{
    tree->clear();
    std::vector<QTreeWidgetItem *> open; // the last item of each level
    for (const TreeNode &node : table.nodes()) {
        // Cuts the list back to the ancestors of this node. For levels 0, 1, 2, 1 the fourth node
        // shrinks it to one entry, so its parent is the first node. A level may exceed the
        // previous one by at most 1: a larger jump pads the list with nulls and the item lands at
        // the top.
        open.resize(std::size_t(node.level));
        QTreeWidgetItem *parent = open.empty() ? nullptr : open.back();
        open.push_back(addNodeItem(tree, parent, node));
    }
    tree->expandAll();
}

int absoluteIndex(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    if (!item)
        return -1;
    int index = 0;
    // Walks collapsed and hidden items too, so the position does not depend on what is visible.
    // The iterator accepts only a non-const tree, hence the cast; nothing is changed.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it, ++index) {
        if (*it == item)
            return index;
    }
    return -1;
}

QTreeWidgetItem *itemAtIndex(const QTreeWidget *tree, int index)
{
    if (index < 0)
        return nullptr;
    QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree));
    // Stops at the end of the tree, where the iterator yields null, so an index that is too large
    // returns null.
    for (int i = 0; *it && i < index; ++i)
        ++it;
    return *it;
}

} // namespace qm::viewer
