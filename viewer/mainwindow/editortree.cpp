/*
 * Accepts drags from one given pipe list and reports which node a pipe was dropped on. Enter, move
 * and drop each repeat the same source check, and the tree changes none of its own items: the
 * signal's receiver does the rest.
 */
#include "viewer/mainwindow/editortree.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace qm::viewer {

EditorTree::EditorTree(const QTreeWidget *pipeList, QWidget *parent) : QTreeWidget(parent), pipeList_(pipeList)
{
    setObjectName(QStringLiteral("Tree"));
    setHeaderHidden(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

QTreeWidgetItem *EditorTree::nodeAt(const QPoint &point) const
{
    QTreeWidgetItem *item = itemAt(point);
    if (!item)
        return nullptr;
    // The item's row can extend past its text, so the right limit is computed: with the cell at
    // 20, an icon 16 wide and a label 50 wide it is 20 + 16 + 8 + 50 = 94.
    const QRect cell = visualItemRect(item);
    const int iconAndLabel = iconSize().width() + 8 + fontMetrics().horizontalAdvance(item->text(0));
    return point.x() <= cell.left() + iconAndLabel ? item : nullptr;
}

void EditorTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() != pipeList_)
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void EditorTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != pipeList_)
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The pipe stays in the pipe list: the drop copies it.
void EditorTree::dropEvent(QDropEvent *event)
{
    if (event->source() != pipeList_)
        return event->ignore();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop beside the labels is accepted but emits nothing. The signal carries the target node
    // only, not the pipe.
    if (QTreeWidgetItem *target = nodeAt(event->position().toPoint()))
        emit pipeDropped(target);
}

} // namespace qm::viewer
