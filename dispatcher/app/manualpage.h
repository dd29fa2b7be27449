#pragma once

#include "common/config/ombrel.h"
#include "dispatcher/app/computerlist.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::dispatcher {
class RequestQueueWindow;
}

namespace qm::dispatcher::app {

// The control id of the page's radio button that asks for the kind `letter`.
std::optional<int> requestKindControl(char letter);

// The manual poll page "Выборочный опрос" (dialog 106): every flow computer of
// ombrel.ini with its runs; the operator picks a request kind and, for a request
// that only shows data, its start, and double-clicks a run to queue one request at
// the head of its channel's queue.
class ManualPollPage : public QWidget {
    Q_OBJECT

  public:
    ManualPollPage(ombrel::Ombrel ini, RequestQueueWindow &queues, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }

    // Rebuilds the tree in the chosen order. The computers the operator opened and
    // the item he picked stay open and picked, known by computer and run, not by
    // their place: a new channel map (the scanner started again) may list others.
    void FillComputerTree();
    // Queues the request the page describes for the selected run; a root or
    // computer item queues nothing. A value out of its range is reported, its edit
    // selected, and nothing queued.
    void QueueManualRequest();

  private:
    struct Values {
        char letter = 0;
        bool writeToDatabase = false;
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
    };

    QWidget *buildRequestKinds();
    QWidget *buildPeriod();
    QWidget *buildSorting();
    std::optional<Values> readValues();
    std::optional<int> readField(int id, int lowest, int highest);
    QLineEdit *edit(int id) const;

    ombrel::Ombrel m_ini;
    RequestQueueWindow &m_queues;
    QTreeWidget *m_tree = nullptr;
    QButtonGroup *m_kinds = nullptr;
    QCheckBox *m_toDatabase = nullptr;
    SortOrder m_order = SortOrder::None;
};

} // namespace qm::dispatcher::app
