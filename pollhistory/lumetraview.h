#pragma once

#include "pollhistory/historylist.h"

#include <QTreeWidget>

namespace qm::pollhistory {

// The report-style list of the last poll times. It shows the list as the core
// keeps it; a click on a column title sorts the list by that column.
class CLumetraView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit CLumetraView(HistoryList &list, QWidget *parent = nullptr);

    // Shows the rows of the list in its current order.
    void showList();

  private:
    void sortByColumn(int column);

    HistoryList &m_list;
};

} // namespace qm::pollhistory
