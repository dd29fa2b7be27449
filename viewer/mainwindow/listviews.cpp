// The main window's list views: the searches and work tables they use, and the
// window's part of their runs in MyList2.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/chart/chartview.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/messageboxfeedback.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/chromchoice.h"
#include "viewer/forms/sertif.h"
#include "viewer/mainwindow/chromlist.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/perioddialogs.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/chromviews.h"
#include "viewer/views/accumulated.h"
#include "viewer/views/daily.h"
#include "viewer/views/daily38.h"
#include "viewer/views/dailyalarmviews.h"
#include "viewer/views/eventviews.h"
#include "viewer/views/gascomp.h"
#include "viewer/views/hourly.h"
#include "viewer/views/monthly.h"
#include "viewer/views/params.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

namespace qm::viewer {

namespace {

// The chromatograph views live as long as MyList2, whose Ctrl+S they take.
class ChromListKeys : public QObject {
  public:
    // The list becomes the parent and deletes this object. services and routines are kept by
    // reference, so both must outlive the list.
    ChromListKeys(ViewServices &services, ChromDialogs dialogs, const ViewRoutines &routines, QWidget *list)
        : QObject(list), views(services, std::move(dialogs)), services_(services), routines_(routines)
    {
        list->installEventFilter(this);
    }

    // Only key presses are looked at. A true result from MyList2KeyDown consumes the key, so the
    // list itself does not get it; other events pass on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        return MyList2KeyDown(services_.state, routines_, key->key(), key->modifiers());
    }

    ChromatographViews views;

  private:
    ViewServices &services_;
    const ViewRoutines &routines_;
};

} // namespace

// Builds the services in the order they need one another: feedback_ goes into archives_, archives_
// into tableSearch_, and these with viewDisplay_ into viewServices_. The views are registered
// last. MyList2, menus_ and periodDialogs_ must exist before the call, as they are used right
// here.
void TTarvenix::buildListViews()
{
    feedback_ = std::make_unique<MessageBoxFeedback>(this, state_.Language);
    archives_ = std::make_unique<MonthArchiveSearch>(MonthArchives::fromSettings(ini_.snapshot()), databases_.arcTemp,
                                                     state_.Language, busy_, *feedback_);
    tableSearch_ = std::make_unique<TableSearch>(databases_.varpel, *archives_);
    workTables_ = std::make_unique<WorkTables>(databases_.work);
    viewDisplay_ = std::make_unique<ViewDisplay>(ViewDisplay::Controls{
        .window = this,
        .list = MyList2,
        .tree = MyList1,
        .title = Label1,
        .subtitle = Label2,
        .menus = menus_.get(),
        .graphShown = [this] { return !Graf->isHidden(); },
        .redrawGraph = [this] { routines_.run(QString::fromLatin1(routine::N_GrafClick)); },
        .language = state_.Language,
    });
    // Written with new because make_unique cannot forward a braced list of named members.
    viewServices_ = std::unique_ptr<ViewServices>(new ViewServices{
        .state = state_,
        .varpel = databases_.varpel,
        .work = *workTables_,
        .search = *tableSearch_,
        .dialogs = *periodDialogs_,
        .window = *viewDisplay_,
        .checks = [this] {
            // Read from the menu at each call, so a view run later sees the ticks as they are then
            // and not as they were at start.
            return ViewChecks{.range = menus_->action("N12")->isChecked(),
                              .daySumming = menus_->action("N10")->isChecked(),
                              .hourSumming = menus_->action("N88")->isChecked()};
        },
        .objectReportLines = {},
        .members = nullptr,
        .pipeStorages = [this] {
            // A selected ident brings its own ini; without one the storages come from the current
            // selection's ombrel. The choice and the date are made anew at each call.
            if (selectedIdent_)
                return PipeStorages(selectedIdent_->ini, databases_.varpel, options_.clock().date(), *selectedIdent_);
            return PipeStorages(selection_->ombrel().snapshot(), databases_.varpel, options_.clock().date());
        },
        .clock = options_.clock,
    });
    // From here on each registration takes *viewServices_, so none may move above its creation.
    // All of them enter their routines into the one routines_ table.
    registerMonthlyView(routines_, *viewServices_);
    registerDailyView(routines_, *viewServices_, dailyDialogs());
    registerDaily38View(routines_, *viewServices_, DailyReserve{databases_.reserve, *feedback_});
    registerHourlyViews(routines_, *viewServices_);
    registerDailyAlarmViews(routines_, *viewServices_);
    // A callback instead of a value, so the event and parameter views get databases_.types as it
    // stands when they ask.
    const auto types = [this] { return databases_.types; };
    registerEventViews(routines_, *viewServices_, types);
    registerParameterViews(routines_, *viewServices_,
                           ParamViewHooks{
                               .types = types,
                               .menuCaption = [this](const char *item) { return menus_->action(item)->text(); },
                               .tell = [this](const QString &text) { feedback_->inform(text); },
                               .closeView = [this] { ClList2(); },
                           });
    registerAccumulatedView(routines_, *viewServices_);
    registerGasCompositionView(routines_, *viewServices_);
    buildChromatographViews();
}

// The contract hour is taken from state_ when the question is asked, while the shown hour comes
// from the view that asks.
DailyDialogs TTarvenix::dailyDialogs()
{
    return {[this](int shownHour) {
        return askContractHour(state_.Language, state_.context.ContractHour, shownHour, this);
    }};
}

// Must run after buildListViews, since it takes the address of a member of *viewServices_. Without
// a TSertif child nothing is connected.
void TTarvenix::connectReportForms()
{
    if (auto *sertif = findChild<TSertif *>(QStringLiteral("TSertif")))
        sertif->connectServices({databases_.work, &viewServices_->search,
                                 [this](int pipeKey) {
                                     // Runs only when the form asks for a pipe's certificate;
                                     // options_.identifier is dereferenced then and must be set by
                                     // that time.
                                     CertificateFill(*viewServices_, routines_, dailyDialogs(), *options_.identifier,
                                                     pipeKey);
                                 },
                                 ini_.path()});
}

// Needs MyList2 and viewServices_. The views sit inside the key filter object, so one object
// carries both the list's shortcuts and its chromatograph views.
void TTarvenix::buildChromatographViews()
{
    ChromDialogs dialogs{
        .askPresentation =
            [this] {
                // Looked up by object name among the children first; a new dialog is made only
                // when none is found, and the window owns it.
                auto *dialog = findChild<ChromDataChoiceDialog *>(QStringLiteral("TTypeData23"));
                if (!dialog)
                    dialog = new ChromDataChoiceDialog(state_, this);
                return dialog->exec() == QDialog::Accepted;
            },
        .setReportItemCaption = [this](const QString &caption) { menus_->action("N23")->setText(caption); },
    };
    // A plain new without a delete: MyList2 is the parent and owns the object. chromViews_ only
    // points into it and is valid no longer than the list.
    auto *keys = new ChromListKeys(*viewServices_, std::move(dialogs), routines_, MyList2);
    keys->views.registerIn(routines_);
    chromViews_ = &keys->views;
    // The signal's row and column are ignored; the focused row decides, after focusedChromRow has
    // checked it.
    connect(MyList2, &QTableWidget::cellDoubleClicked, this, [this] {
        const int row = focusedChromRow();
        if (row < 0)
            return;
        // Shown rows and records run in parallel, so one index reads both. No details means there
        // is nothing to open for this row.
        const std::optional<ChromStatusDetails> details =
            MyList2DblClick(state_, viewDisplay_->shown().rows[row], chromViews_->shownRecords()[row]);
        if (!details)
            return;
        auto *dialog = findChild<TSta *>(QStringLiteral("Sta"));
        if (!dialog)
            dialog = new TSta(this);
        // Filled before each exec, because a dialog that is found again still holds the previous
        // record.
        fillStatusDetails(*dialog, *details);
        dialog->exec();
    });
}

// The focused row of the shown list when it shows a record of the chromatograph
// views; -1 for none.
int TTarvenix::focusedChromRow() const
{
    // Both lists are checked, as the display and the records may differ in length. With 5 shown
    // rows and 3 records, row 2 is returned, while row 3 fails 3 >= 3 and gives -1. An empty
    // selection is already -1.
    const int row = MyList2->currentRow();
    const QList<ChromShownRecord> &records = chromViews_->shownRecords();
    if (row < 0 || row >= viewDisplay_->shown().rows.size() || row >= records.size())
        return -1;
    return row;
}

// Goes through the same check as the double click, so a row without a chromatograph record gives
// none rather than reading past the records.
std::optional<QDateTime> TTarvenix::focusedChromRecordTime() const
{
    const int row = focusedChromRow();
    if (row < 0)
        return std::nullopt;
    return chromViews_->shownRecords()[row].Dat;
}

} // namespace qm::viewer
