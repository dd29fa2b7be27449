#pragma once

#include "common/config/ombrel.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

namespace qm::dispatcher {
class RequestQueueWindow;
}

namespace qm::dispatcher::app {

// The group poll page "Групповой опрос" (dialog 131): the poll groups with their
// members and runs. Selecting a group shows its request letters and schedule; a
// double-click queues the group, one member or one run at the heads of the queues.
class GroupPollPage : public QWidget {
    Q_OBJECT

  public:
    GroupPollPage(ombrel::Ombrel ini, RequestQueueWindow &queues, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }

    // Rebuilds the tree from the dispatcher's groups; empty without groups.
    void FillGroupTree();
    // Fires what the selected item stands for; the root fires nothing.
    void QueueGroupSelection();

  private:
    void ShowGroupDetails();

    ombrel::Ombrel m_ini;
    RequestQueueWindow &m_queues;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_firstLetters = nullptr;
    QLabel *m_moreLetters = nullptr;
    QLabel *m_schedule = nullptr;
};

} // namespace qm::dispatcher::app
