#pragma once

#include <QTreeWidget>

// The object tree's editor "Tree": it takes pipes dragged from the pipe list and
// nothing else, dropped on the icon or label of a node.
namespace qm::viewer {

class EditorTree : public QTreeWidget {
    Q_OBJECT
  public:
    EditorTree(const QTreeWidget *pipeList, QWidget *parent);

    // The node whose icon or label lies under the point, or null.
    QTreeWidgetItem *nodeAt(const QPoint &point) const;

  signals:
    void pipeDropped(QTreeWidgetItem *target);

  protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    const QTreeWidget *pipeList_;
};

} // namespace qm::viewer
