#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"
#include "viewer/core/viewerstate.h"
#include "viewer/views/livevalues.h"

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

namespace qm::report {
class CompositeReport;
}
namespace qm::tables {
class QueryModel;
}

// "Оперативн. инф. по мгновенным": the window of the live instantaneous values of
// every pipe, made once at start and shown without a modal loop. It refreshes its
// rows on its own timer, colours stale readings and values outside their limits,
// sorts by the clicked title, prints the operative report and opens a view of the
// main window for the pipe of its first column.
namespace qm::viewer {

class Feedback;
class LiveGridModel;
class WorkTables;

// "Внимание ": readings are old; the operator may print anyway.
class TnotActualF : public QDialog {
    Q_OBJECT
  public:
    TnotActualF(UiLanguage language, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr; // "Формировать отчет": accepted
    QPushButton *Button3 = nullptr; // "Выйти": rejected
};

class TOperM : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        tables::Database live;
        WorkTables &work;
        Feedback &feedback;
        tarvenix::Tarvenix ini;
        std::function<QDateTime()> clock;
        // The main window's refresh period in ms (its Timer1).
        std::function<int()> refreshInterval;
        // The main list's font: the default of the grid's.
        std::function<QFont()> listFont;
        // Loads the pipe's whole context and runs the view of the pop-up item for it.
        std::function<void(int pipeKey, const QString &item)> openView;
        // The font the operator picks; none when cancelled.
        std::function<std::optional<QFont>(const QFont &current)> chooseFont;
        // Whether the operator prints although readings are old.
        std::function<bool(TnotActualF &)> askOutdated;
        // Shows the operative report (its preview).
        std::function<void(report::CompositeReport &)> preview;
    };

    TOperM(ViewerState &state, Services services, QWidget *parent = nullptr);
    ~TOperM() override;

    // Opens the window with fresh rows, or gives it the focus.
    void OperMgnClick();
    // The window's query is open: it is shown.
    bool queryOpen() const { return isVisible(); }

    void FormActivate();
    void TimeMgnTimer();
    void DBGrid1TitleClick(int column);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // A pop-up item (N16 .. N21, N48) on the grid's current cell.
    void popupItemClicked(const QString &item);

    const QString &sortField() const { return sortField_; }
    // What the window asks of the program; tests replace the dialogs here.
    Services &services() { return services_; }
    tables::QueryModel &rows() { return *query_; }

    QTableView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QTimer *TimeMgn = nullptr;
    QMenu *PopList1 = nullptr;

  protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void buildControls();
    void readGeometry();
    void applyFont();
    void applyCaptions();
    void refillRows();
    void reopenQuery();
    void printReport();

    ViewerState &state_;
    Services services_;
    tables::QueryModel *query_ = nullptr;
    LiveGridModel *grid_ = nullptr;
    QString sortField_;
    // A pop-up item closes the window after its view: that view's kind stays.
    bool closingForView_ = false;
};

} // namespace qm::viewer
