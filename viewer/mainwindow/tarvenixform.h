#pragma once

#include "common/config/tarvenix.h"
#include "platform/recordfile/heldfile.h"
#include "platform/winmsg/window.h"
#include "viewer/core/databases.h"
#include "viewer/core/lifecycle.h"
#include "viewer/core/viewerstate.h"
#include "viewer/mainwindow/menus.h"

#include <QMainWindow>

#include <memory>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace qm::ui {
class ReportList;
}

// The viewer's main window "L " of class TTarvenix: the pipe list or object tree on
// the left, the calendar and the day/month switch below it, the list of values on
// the right, the menus, the three timers, and the window that other programs find.
// It owns the viewer's state and runs the creation steps when it is made; it is
// activated once it is shown.
namespace qm::viewer {

class TTarvenix : public QMainWindow {
    Q_OBJECT
  public:
    struct Options {
        Clock clock = [] { return QDateTime::currentDateTime(); };
        // How the Objects and request files are tried while another program holds them.
        recordfile::HeldFile::Retry fileRetry{};
    };

    TTarvenix(UiLanguage language, Options options, QWidget *parent = nullptr);
    ~TTarvenix() override;

    ViewerState &state() { return state_; }
    const Databases &databases() const { return databases_; }
    const MainMenus &menus() const { return *menus_; }
    winmsg::Window &endpoint() { return *endpoint_; }
    ui::ReportList *valueList() const { return MyList2; }

    // Menu and control captions from the caption table "Languag" of the Types database.
    void Lang();
    // What the window does when it becomes active: the message of a missing ident
    // table, the view and sort choices.
    void FormActivate();

    QTimer *Timer1 = nullptr;     // refresh of the shown view
    QTimer *TimeReq = nullptr;    // the request file's poll
    QTimer *TimeReport = nullptr; // the automatic reports

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void buildControls();
    void captionChoices();
    void applyMode();
    void applyListFont();
    void readIdent();
    void openObjectsFile();
    void openRequestFile();
    void reportMissingIdent();
    std::int32_t handleMessage(const winmsg::Message &message);
    void settingsChanged();
    void autoReportRequested(std::uint32_t wParam, std::uint32_t lParam);

    ViewerState state_;
    Options options_;
    tarvenix::Tarvenix ini_;
    Databases databases_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<winmsg::Window> endpoint_;
    bool activated_ = false;
    bool closing_ = false;

    QGroupBox *rTrOb = nullptr;
    QRadioButton *rTrObPipes = nullptr;
    QRadioButton *rTrObObjects = nullptr;
    QGroupBox *rgSortir = nullptr;
    QButtonGroup *sortButtons = nullptr;
    QTreeWidget *MyList1 = nullptr;
    QDateEdit *Kalend = nullptr;
    QRadioButton *RadioDay = nullptr;
    QRadioButton *RadioMon = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    ui::ReportList *MyList2 = nullptr;
};

} // namespace qm::viewer
