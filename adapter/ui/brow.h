#pragma once

#include "platform/tables/database.h"

#include <QWidget>

#include <optional>

class QTableView;

namespace qm::tables {
class QueryModel;
}

// The history of flow-bound violations: a read-only grid over ContRasx.
namespace qm::adapter::ui {

class TBrow : public QWidget {
    Q_OBJECT

  public:
    explicit TBrow(QWidget *parent = nullptr);
    ~TBrow() override;

    void useWorkDatabase(const tables::Database &work);

    // Reads the table again and shows the window with the focus on the grid.
    void showHistory();

    QTableView *grid() const { return grid_; }

  private:
    void refresh();

    std::optional<tables::Database> work_;
    QTableView *grid_;
    tables::QueryModel *model_ = nullptr;
};

} // namespace qm::adapter::ui
