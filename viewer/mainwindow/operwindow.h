#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/views/operhour.h"

#include <QDialog>

#include <functional>

class QTableView;

namespace qm::tables {
class QueryModel;
}

// "Оперативн. инф. по почасовым": the last two hourly polls of every pipe, shown
// modally; while it is open the main window's refresh updates its rows in place.
namespace qm::viewer {

class Feedback;
class OperGridModel;
class WorkTables;

class TFOper : public QDialog {
    Q_OBJECT
  public:
    struct Services {
        WorkTables &work;
        Feedback &feedback;
        // The sources of the fill, read anew at each fill (ShowInM3, the day).
        std::function<operhour::OperSources()> sources;
    };

    TFOper(ViewerState &state, Services services, QWidget *parent = nullptr);
    ~TFOper() override;

    // Fills Oper anew and shows the window modally; nothing while it is shown.
    void OperHourClick();
    // The fill: in update mode the rows are rewritten in place.
    void FOperP(bool update);
    bool operOpen() const { return isVisible(); }

    QTableView *DBGrid1 = nullptr;

  private:
    void reopen();

    ViewerState &state_;
    Services services_;
    tables::QueryModel *query_ = nullptr;
    OperGridModel *grid_ = nullptr;
};

} // namespace qm::viewer
