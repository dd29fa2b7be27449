#pragma once

#include "common/config/ombrel.h"
#include "common/config/tarvenix.h"
#include "platform/recordfile/heldfile.h"
#include "platform/winmsg/window.h"
#include "viewer/core/busy.h"
#include "viewer/core/databases.h"
#include "viewer/core/environment.h"
#include "viewer/core/lifecycle.h"
#include "viewer/core/pipeselection.h"
#include "viewer/core/pollrequests.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/viewrefresh.h"
#include "viewer/core/viewroutines.h"
#include "viewer/mainwindow/menus.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QTableView;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::ui {
class ReportList;
}
namespace qm::chart {
class ChartView;
}
namespace qm::viewer::history {
struct HistoryColumn;
struct Sources;
} // namespace qm::viewer::history
namespace qm::viewer::reports {
class ReportOutput;
}

// The viewer's main window "L " of class TTarvenix: the pipe list or object tree on
// the left, the calendar and the day/month switch below it, the list of values on
// the right, the menus, the three timers, and the window that other programs find.
// It owns the viewer's state and runs the creation steps when it is made; it is
// activated once it is shown.
namespace qm::viewer {

class AutoReports;
struct AutoReportJob;
class ChromatographViews;
class DesktopOpener;
class GraphDisplay;
struct MarkedComparison;
struct GraphServices;
class EditorTree;
class Feedback;
class MonthArchiveSearch;
class TableSearch;
class ViewDisplay;
struct ViewServices;
class WorkTables;
class PipeIdentifier;
class RangeDialogs;
struct SelectedIdentRow;
class TDiapazon;
class TKoef_Dlg;
class TNastr;
class TStatWr;
class TContext;
class TToArch;
class TForm3;
struct DailyDialogs;
class TListRep;
class TRepListD;
class TOperM;
class TFOper;
struct ReportCommandParts;

class TTarvenix : public QMainWindow {
    Q_OBJECT
  public:
    struct Options {
        Clock clock = [] { return QDateTime::currentDateTime(); };
        // How the Objects and request files are tried while another program holds them.
        recordfile::HeldFile::Retry fileRetry{};
        // Reads the selected pipe's identification; none: the live ident table's.
        PipeIdentifier *identifier = nullptr;
        // Opens the about box's e-mail links; none: the desktop's handler.
        DesktopOpener *opener = nullptr;
        // The period of the sensor alarms; none: the dialog TAvDate asks for it.
        std::function<std::optional<std::pair<QDateTime, QDateTime>>()> sensorAlarmPeriod;
        // Where the report jobs go; none: the preview window and the printer.
        reports::ReportOutput *reportOutput = nullptr;
        // The table password the operator typed at the start (askRefusedTablePassword),
        // for this run alone; none when empty.
        QString typedTablePassword;
    };

    TTarvenix(UiLanguage language, Options options, QWidget *parent = nullptr);
    ~TTarvenix() override;

    // Hands the report forms made at start (with this window as owner) what they
    // work with: the certificate dialog its work tables, pipe list and daily fill.
    void connectReportForms();

    ViewerState &state() { return state_; }
    const Databases &databases() const { return databases_; }
    const MainMenus &menus() const { return *menus_; }
    winmsg::Window &endpoint() { return *endpoint_; }
    ui::ReportList *valueList() const { return MyList2; }
    QTreeWidget *pipeTree() const { return MyList1; }
    QTreeWidget *editorTree() const;
    TKoef_Dlg *coefficientDialog() const { return Koef_Dlg; }
    TDiapazon *rangeDialog() const { return Diapazon; }
    RangeDialogs &periodDialogs() { return *periodDialogs_; }
    // The object tree as the editor holds it.
    const NodeTable &editedTree() const { return editedTree_; }
    // The view routines, registered by the views.
    ViewRoutines &viewRoutines() { return routines_; }
    ViewRunner &viewRunner() { return *runner_; }
    // Busy while a report is built or the archiver is waited for.
    ViewerBusy &busy() { return busy_; }
    // The list views' services and the window's part of their runs.
    ViewServices &viewServices() { return *viewServices_; }
    // The record time kept with the focused row of the shown chromatograph list.
    std::optional<QDateTime> focusedChromRecordTime() const;
    const ViewDisplay &viewDisplay() const { return *viewDisplay_; }
    PollRequests &pollRequests() { return *requests_; }
    // The graph in the list's place and the comparison grid.
    chart::ChartView *graph() const { return Graf; }
    QTableView *comparisonGrid() const { return DBGrid3; }
    // The poll history and the sensor alarms in the list's place.
    QTableView *historyGrid() const { return DBGrid2; }
    GraphServices &graphServices() { return *graphServices_; }
    TStatWr *gasDialog() const { return StatWr; }

    // Menu and control captions from the caption table "Languag" of the Types database.
    void Lang();
    // What the window does when it becomes active: the message of a missing ident
    // table, the view and sort choices.
    void FormActivate();

    // The left tree: the pipe list, the object tree and its editor (pipetree.cpp).
    void ConfigMain();
    void ConfigFirst();
    void Config();
    void rgSortirClick();
    void rTrObClick();
    void N93Click();
    void MyList1Change(QTreeWidgetItem *node);
    void MyList1DblClick(QTreeWidgetItem *node);
    // The pipe of the pipe list at `dragged` dropped on the editor's node `target`.
    void TreeDragDrop(QTreeWidgetItem *target, QTreeWidgetItem *dragged);
    void CreatObj();
    void DelObj();
    void Memor();
    void N27Click();

    // The view (viewselection.cpp): its closing, the period switches and the
    // calendar, the check marks that close it.
    void ClList2();
    // The view menu or the list's pop-up menu opens.
    void N1Click();
    // "Версия": the about box, modal. "Выход": the window closes, the program ends.
    void N85Click();
    void N11Click();
    // The arrow beside the caption: hides the left trees, or shows them again.
    void SButClick();

    // The request menu (requestmenu.cpp): items 1..12 (N70Click .. N81Click) ask for a
    // poll of the selected pipe, the timer TimeReq reports the request states.
    void requestItemClicked(int item);
    void TimeReqTimer();

    // The settings menu and the list (settingshandlers.cpp): the list's font and
    // background, the export of the shown list to a spreadsheet, the help file.
    void N57Click();
    void N65Click();
    void Excel1Click();
    void N49Click();
    // "Настройка окружения": the environment dialog, shown without a modal loop;
    // its fields are checked, written and applied on OK.
    void N82Click();
    TNastr *environmentDialog() const { return Nastr; }
    // "Настройки принтера": the report margins and the text reports' lines per page.
    void PrinterSrv();

    // The archiving menu (archivemenu.cpp), its dialogs shown without a modal loop.
    // "Поместить в архив": the month to archive, then the pass.
    void N14Click();
    TToArch *archivingDialog() const { return ToArch; }
    // "Содержание архива": the months in the archive folder.
    void N24Click();
    TContext *archiveContents() const { return Context; }
    // The windows made once that the reports and graphs show: the limits grid (its
    // caller hands it the opened Granic), the text-report page viewer (its writer
    // hands it the pages) and the report list.
    TForm3 *limitsGrid() const { return Form3; }
    TListRep *pageViewer() const { return ListRep; }
    TRepListD *reportList() const { return RepListD; }
    // The live instantaneous values window, made once.
    TOperM *liveWindow() const { return OperM; }
    // The last two hourly polls, modal.
    TFOper *operWindow() const { return FOper; }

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
    void setShowInM3(bool inM3);
    // The automatic reports of the dispatcher: queued by WM_AUTO_REPORT, printed by
    // the timer TimeReport.
    void buildAutoReports();
    std::int32_t WMAutoReport(const winmsg::Message &message);
    void PrWindAuto(const AutoReportJob &job);
    void buildTreeEditor();
    void buildViewSelection();
    // A mark of the selected pipe's stored rows of the kind, for a workstation's refresh.
    QString storedRowsMarkOf(char kind);
    void buildListViews();
    // The chromatograph views, Ctrl+S and the double click of MyList2 (listviews.cpp).
    void buildChromatographViews();
    int focusedChromRow() const;
    DailyDialogs dailyDialogs();
    // The node information report (N51) and the volumes report (N52) (nodereports.cpp).
    void buildNodeReports();
    void showNodeReport();
    void showVolumesReport();
    // The report command of N23, N89 and N90 (reportmenu.cpp).
    void buildReportCommand();
    // The graph, its menu and the limits command (graphviews.cpp).
    void buildGraph();
    void GrafRButtonDown(QPoint at);
    // Granic prepared, a row per pipe, and edited in the limits grid, modally.
    void N38Click();
    // The comparisons (comparewindow.cpp).
    void buildComparisons();
    void N67Click();
    // "Оперативные" ('h') and "Почасовые" ('r') of "Сравнение".
    void openComparison(char kind);
    void Graf_PopPopup();
    // What to do while two nodes are compared, under the title.
    void showCompareHint();
    void TreeChange(QTreeWidgetItem *node);
    void N43Click();
    void runMarkedComparison(bool byHours);
    void showComparisonGrid(const MarkedComparison &comparison);
    void restoreNodeImages();
    // Both captions above the list become a blank.
    void blankCaptions();
    void connectViewItems();
    void rememberRuleItemsAtStart();
    void applyMenuRules();
    void showPipeList();
    void showObjectTree(const NodeTable &table);
    void leaveEditor();
    bool askCoefficient(const QString &name, bool nameEditable, bool coefficientShown);
    void tell(const ThreeLanguageText &text, const QString &detail = {});
    void buildRequests();
    void buildSettingsHandlers();
    void buildArchiveMenu();
    void buildFileWindows();
    // The poll history and the sensor alarms in DBGrid2 (historygrid.cpp).
    void buildHistoryViews();
    history::Sources historySources() const;
    void history();
    void histavar();
    void showHistoryGrid(const QString &table, std::span<const history::HistoryColumn> columns);
    // The live windows (livewindows.cpp).
    void buildLiveWindows();
    void openFromLiveWindow(int pipeKey, const QString &item);
    void archiveMonths(QDate month);
    // Opens the file with the desktop's program for it; a message names a file it cannot open.
    // Whether the desktop took the file to open with its program for it.
    bool openedByDesktop(const QString &path);
    bool takeEnvironment();
    void applyEnvironment(const EnvironmentFields &typed, const EnvironmentFields &shown);
    void changeBaseFolder(const QString &folder);
    void showLeftTree();
    void askGasParameters();

    ViewerState state_;
    Options options_;
    // The identification the program reads when the caller gives none.
    std::unique_ptr<PipeIdentifier> ownIdentifier_;
    tarvenix::Tarvenix ini_;
    Databases databases_;
    // ombrel.ini as this viewer reads it (siteConfiguration).
    ombrel::Ombrel ombrel_;
    std::unique_ptr<PipeSelection> selection_;
    // The selected pipe's ident row and ombrel.ini while the selection's own run reads
    // the pipe's storage: both are read once per selection.
    std::unique_ptr<SelectedIdentRow> selectedIdent_;
    ViewRoutines routines_;
    ViewerBusy busy_;
    std::unique_ptr<ViewRunner> runner_;
    // What the two cycle items open for the selected pipe.
    QString cycleRoutine_;
    // The items the menu rules set, as the form had them at start.
    struct ItemAtStart {
        QAction *item;
        bool visible;
        QString caption;
    };
    std::vector<ItemAtStart> ruleItemsAtStart_;
    NodeTable editedTree_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<winmsg::Window> endpoint_;
    std::unique_ptr<AutoReports> autoReports_;
    // Why the ident table could not be read at start, when it exists but does not open.
    std::optional<tables::Error> identProblem_;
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
    EditorTree *Tree = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QToolButton *SpinButton1Up = nullptr;
    QToolButton *SpinButton1Down = nullptr;
    QToolButton *SBut = nullptr;
    QToolButton *ButtonX = nullptr;
    TKoef_Dlg *Koef_Dlg = nullptr;
    TDiapazon *Diapazon = nullptr;
    std::unique_ptr<RangeDialogs> periodDialogs_;
    // The list views (listviews.cpp).
    std::unique_ptr<Feedback> feedback_;
    std::unique_ptr<MonthArchiveSearch> archives_;
    std::unique_ptr<TableSearch> tableSearch_;
    std::unique_ptr<WorkTables> workTables_;
    std::unique_ptr<ViewDisplay> viewDisplay_;
    std::unique_ptr<ViewServices> viewServices_;
    const ChromatographViews *chromViews_ = nullptr;
    chart::ChartView *Graf = nullptr;
    QTableView *DBGrid3 = nullptr;
    QTableView *DBGrid2 = nullptr;
    std::unique_ptr<GraphDisplay> graphDisplay_;
    std::unique_ptr<GraphServices> graphServices_;
    QLabel *StatusPanel1 = nullptr;
    TStatWr *StatWr = nullptr;
    TNastr *Nastr = nullptr;
    TContext *Context = nullptr;
    TToArch *ToArch = nullptr;
    TForm3 *Form3 = nullptr;
    TListRep *ListRep = nullptr;
    TRepListD *RepListD = nullptr;
    TOperM *OperM = nullptr;
    TFOper *FOper = nullptr;
    std::unique_ptr<ReportCommandParts> reportCommand_;
    std::unique_ptr<RequestReport> requestReport_;
    std::unique_ptr<PollRequests> requests_;
    std::unique_ptr<RequestRecordStart> requestStart_;
    // TimeReq ran before the gas-write dialog stopped it.
    bool requestTimerWasActive_ = false;
};

} // namespace qm::viewer
