// The main window's view: closing it, the day and month switch, the calendar and its
// spin buttons, the check marks that close the view, and the refresh timer.
#include "viewer/mainwindow/aboutform.h"
#include "viewer/mainwindow/desktopopener.h"
#include "viewer/mainwindow/diapazon.h"
#include "viewer/mainwindow/editortree.h"
#include "viewer/mainwindow/livewindow.h"
#include "viewer/mainwindow/operwindow.h"
#include "viewer/mainwindow/nodetree.h"
#include "viewer/mainwindow/perioddialogs.h"
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/chart/chartview.h"

#include "platform/ui/reportlist.h"
#include "viewer/core/log.h"
#include "viewer/core/menurules.h"
#include "viewer/core/viewmenu.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace qm::viewer {

// Gives the runner a text that stands for the stored rows of the selected pipe and one kind, up to
// the clock's date. It is empty without view services, with an object selected, for a pipe that
// has no storage, and after a database error.
QString TTarvenix::storedRowsMarkOf(char kind)
{
    if (!viewServices_ || state_.pipe.ObjectSelected)
        return {};
    try {
        PipeStorages storages = viewServices_->pipeStorages();
        const PipeStorage *pipe = storages.of(state_.pipe.CurPipeId);
        return pipe ? storedRowsMark(*pipe, databases_.varpel, kind, options_.clock().date()) : QString();
    } catch (const tables::Error &error) {
        // The error ends here as a log warning, so the caller gets the same empty mark as for a
        // pipe without storage and needs no handler of its own.
        qCWarning(lcViewer).noquote() << "the rows of pipe" << state_.pipe.CurPipeId << "are not looked at:"
                                      << error.message();
        return {};
    }
}

// Order matters here: the range dialogs keep working on Diapazon, so it is made first, and runner_
// is made before any signal that calls it is connected. The lambdas look up runner_ through this
// when they fire.
void TTarvenix::buildViewSelection()
{
    Diapazon = new TDiapazon(state_.Language, this);
    periodDialogs_ = std::make_unique<RangeDialogs>(state_, ini_, *Diapazon);
    RefreshWindow window;
    // These callbacks look at the window at the moment they are called, not now. The pointer tests
    // let them answer false while the form or grid they ask about does not exist.
    window.archiverWaiting = [this] { return busy_.isBusy(); };
    window.liveQueryOpen = [this] { return OperM && OperM->queryOpen(); };
    window.operWindowOpen = [this] { return FOper && FOper->operOpen(); };
    window.historyGridVisible = [this] { return DBGrid2 && DBGrid2->isVisible(); };
    window.storedRowsMark = [this](char kind) { return storedRowsMarkOf(kind); };
    runner_ = std::make_unique<ViewRunner>(state_, routines_, window);
    connect(Timer1, &QTimer::timeout, this, [this] { runner_->Timer1Timer(); });
    connect(Kalend, &QDateEdit::dateChanged, this, [this](QDate date) { runner_->KalendChange(date); });
    // The day's comparisons and the month's daily comparison and report item.
    const auto switchPeriod = [this](bool day) {
        // The items follow the mode before the runner is told of it: day mode turns N56 and N58 on
        // and N67 and N90 off, month mode the reverse.
        menus_->action("N56")->setEnabled(day);
        menus_->action("N58")->setEnabled(day);
        menus_->action("N67")->setEnabled(!day);
        menus_->action("N90")->setEnabled(!day);
        if (day)
            runner_->radio1();
        else
            runner_->Radio2();
    };
    // clicked comes from the user's click only, so code that sets a radio button does not start a
    // switch. With toggled, one change of mode would fire for both buttons.
    connect(RadioDay, &QRadioButton::clicked, this, [switchPeriod] { switchPeriod(true); });
    connect(RadioMon, &QRadioButton::clicked, this, [switchPeriod] { switchPeriod(false); });
    // triggered is not emitted by setChecked, so a mark set from code leaves the view open; only
    // choosing the item closes it.
    for (const char *mark : {"N10", "N12", "N88"})
        connect(menus_->action(mark), &QAction::triggered, this, [this] { ClList2(); });
    StatusPanel0 = new QLabel(statusBar());
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->addWidget(StatusPanel0);
    // The routine that N53 and N54 run until applyMenuRules puts the selected pipe's own in its
    // place.
    cycleRoutine_ = QString::fromLatin1(routine::N53Click);
    connectViewItems();
    // aboutToShow comes before the menu is drawn, so the states and captions set by N1Click are
    // already right when it opens.
    for (const char *menu : {"N1", "PopList1"})
        connect(menus_->popup(menu), &QMenu::aboutToShow, this, [this] { N1Click(); });
    connect(menus_->action("N85"), &QAction::triggered, this, [this] { N85Click(); });
    connect(menus_->action("N11"), &QAction::triggered, this, [this] { N11Click(); });
    // The spin buttons move the calendar by a day; its change runs KalendChange.
    connect(SpinButton1Up, &QToolButton::clicked, this, [this] { Kalend->setDate(Kalend->date().addDays(1)); });
    // addDays crosses month and year ends: from 1 January one step down gives 31 December of the
    // year before.
    connect(SpinButton1Down, &QToolButton::clicked, this, [this] { Kalend->setDate(Kalend->date().addDays(-1)); });
    connect(SBut, &QToolButton::clicked, this, [this] { SButClick(); });
    connect(ButtonX, &QToolButton::clicked, this, [this] { ClList2(); });
}

void TTarvenix::SButClick()
{
    // isVisibleTo ignores whether the window itself is on screen, so the answer is the list's own
    // state. isVisible would be false for a shown list in a hidden window.
    const bool hide = MyList1->isVisibleTo(this);
    MyList1->setVisible(!hide);
    // Hiding the list takes the tree and the sort group with it; showing it brings each back only
    // if the state says it belongs there.
    Tree->setVisible(!hide && state_.view.CompareMode);
    SBut->setArrowType(hide ? Qt::RightArrow : Qt::LeftArrow);
    rgSortir->setVisible(!hide && state_.pipe.PipeListShown);
}

void TTarvenix::N85Click()
{
    TAboutForm about(state_.Language, options_.opener ? *options_.opener : systemOpener(), this);
    about.exec();
}

void TTarvenix::N11Click()
{
    close();
}

void TTarvenix::N1Click()
{
    // The states and captions are worked out anew at each opening from the current state and the
    // N12 mark, so nothing has to update them when a pipe or period changes.
    const ViewMenuOpening opening = viewMenuOpening(state_, menus_->action("N12")->isChecked());
    for (const ItemEnabling &entry : opening.enabling)
        menus_->action(entry.item)->setEnabled(entry.enabled);
    menus_->action("N23")->setText(opening.reportCaption);
    menus_->action("N42")->setText(opening.dpComparisonCaption);
    menus_->action("N36")->setText(opening.dpGraphCaption);
    selection_->IfTv();
    // The next view takes the pane of the poll history or sensor alarm grid.
    DBGrid2->hide();
    Label2->setText(QStringLiteral(" "));
}

// The view items of the main menu and of the list's pop-up menu start their routines.
void TTarvenix::connectViewItems()
{
    // Pairs such as N4 and N17 are two items for one routine. A view offered in both menus needs a
    // row for each, or one of them does nothing when chosen.
    const struct {
        const char *item;
        const char *routine;
    } items[] = {
        {"DailyData", routine::sytki},       {"N16", routine::sytki},
        {"N4", routine::hour_switch},        {"N17", routine::hour_switch},
        {"N50", routine::rour_switch},       {"N45", routine::rour_switch},
        {"MonthlyData", routine::Mesjac},    {"PopMonthly", routine::Mesjac},
        {"Alarms", routine::avarija},        {"N18", routine::avarija},
        {"Interventions", routine::vmeshat}, {"N19", routine::vmeshat},
        {"DailyAlarmData", routine::DayAlarmes}, {"PopDailyAlarms", routine::DayAlarmes},
        {"SecurityArchive", routine::ArchBez}, {"PopSecurity", routine::ArchBez},
        {"N7", routine::statpar},            {"N20", routine::statpar},
        {"N8", routine::mgnovP},             {"N21", routine::mgnovP},
        {"N47", routine::Nakopl},            {"N48", routine::Nakopl},
        {"N94", routine::N94Click},          {"N95", routine::N94Click},
        {"CalibrationQuality", routine::CalKach23}, {"PopCalibration", routine::CalKach23},
        {"N62", routine::history},           {"N63", routine::histavar},
        {"OperHour", routine::OperHourClick}, {"OperMgn", routine::OperMgnClick},
        {"N_Graf1", routine::N_GrafClick},   {"N_Graf", routine::N_GrafClick},
        {"N38", routine::N38Click},          {"N52", routine::N52Click},
        {"N43", routine::N43Click},
    };
    for (const auto &[item, name] : items) {
        // The lambda outlives this loop, so it keeps its own copy of the routine's name.
        const QString routineName = QString::fromLatin1(name);
        connect(menus_->action(item), &QAction::triggered, this, [this, routineName] { runner_->runView(routineName); });
    }
    // These two stay out of the table because their routine varies with the pipe: cycleRoutine_ is
    // read when the item is chosen, not when it is connected.
    for (const char *cycle : {"N53", "N54"})
        connect(menus_->action(cycle), &QAction::triggered, this, [this] { runner_->runView(cycleRoutine_); });
}

// Must run once, before the first applyMenuRules, which changes these very items. A second call
// would append each item again, and the later entry would overwrite what the rules had set in the
// first.
void TTarvenix::rememberRuleItemsAtStart()
{
    for (const char *name : menuRuleItems()) {
        QAction *item = menus_->action(name);
        ruleItemsAtStart_.push_back({item, item->isVisible(), item->text()});
    }
}

// The menus of the selected pipe's family, its kind of view and the status bar. The
// rules start from the menus as they were at start, not as the pipe selected before
// left them.
void TTarvenix::applyMenuRules()
{
    // Each item is set once, to where its state at start and the rules leave it: an
    // item hidden at start and shown by the rules is not hidden and shown again on
    // every selection, which would lay its menu out twice.
    std::vector<ItemAtStart> items = ruleItemsAtStart_;
    // Finds an item's entry, or adds one from its present state if it was not remembered at start.
    // Adding can move the vector's contents, so a returned reference holds only until the next
    // call.
    const auto finalOf = [&items](QAction *item) -> ItemAtStart & {
        const auto known =
            std::find_if(items.begin(), items.end(), [item](const ItemAtStart &i) { return i.item == item; });
        return known != items.end() ? *known : items.emplace_back(ItemAtStart{item, item->isVisible(), item->text()});
    };
    const PipeContext &context = state_.context;
    // The caption of N8 goes in through finalOf, so for a remembered item the rules see its text
    // at start, not the one an earlier pipe's rules gave it.
    const MenuRules rules = menuRulesFor(menuFactsOf(state_, finalOf(menus_->action("N8")).caption));
    for (const MenuChange &change : rules.changes) {
        ItemAtStart &item = finalOf(menus_->action(change.item));
        // A change may carry a visibility, a caption or both; what it lacks keeps its value from
        // start. If two changes name one item, the later wins.
        if (change.visible)
            item.visible = *change.visible;
        if (change.caption)
            item.caption = *change.caption;
    }
    for (const ItemAtStart &item : items) {
        item.item->setVisible(item.visible);
        item.item->setText(item.caption);
    }
    cycleRoutine_ = rules.cycleRoutine;
    state_.view.CurDataKind = kindForFamily(state_.view.CurDataKind, context.DeviceFamily);
    // The key holds two numbers, the second in its last decimal digit: 123 is passed on as 12 and
    // 3.
    const int key = state_.pipe.CurPipeId;
    StatusPanel0->setText(pipeStatusText(context.DeviceFamily, key / 10, key % 10, context.FlowmeterAbbr, context.DataVersion,
                                         context.BoardModel, state_.context.CurPipeName));
}

// Closes the view and brings the window back to the node list. The close button and the marks N10,
// N12 and N88 come here; it can run with no view open, as each step just sets a fixed state.
void TTarvenix::ClList2()
{
    // N2 here and N23 below are items that ViewDisplay::viewStarted switches off for a view
    // without report menus, so closing that view has to switch them on again.
    for (const char *item : {"N2", "N21"})
        menus_->action(item)->setEnabled(true);
    Kalend->setEnabled(true);
    // The flag is cleared after N27Click, so a second close does not run it again.
    if (state_.view.TreeEditShown) {
        N27Click();
        state_.view.TreeEditShown = false;
    }
    for (const char *item : {"N1", "N23", "N32", "N26", "N13"})
        menus_->action(item)->setEnabled(true);
    // These act on a view's content, which is gone now. ViewDisplay::viewStarted enables Excel1
    // again with the next run, and the graph items if that view has graph menus.
    for (const char *item : {"N_Graf1", "N_Graf", "Excel1"})
        menus_->action(item)->setEnabled(false);
    MyList2->hide();
    Graf->hide();
    if (DBGrid2)
        DBGrid2->hide();
    blankCaptions();
    MyList1->show();
    runner_->ClList2();
    restoreNodeImages();
}

void TTarvenix::blankCaptions()
{
    Label1->setText(QStringLiteral(" "));
    Label2->setText(QStringLiteral(" "));
}

// The marks are gone: every node shows the images of its record again.
void TTarvenix::restoreNodeImages()
{
    int index = 0;
    // Items and nodes are paired by position alone: the iterator goes parent first, then its
    // children, and the third item visited takes nodes.at(2). The node list must keep that order;
    // the loop stops at the end of the shorter one.
    for (QTreeWidgetItemIterator it(MyList1); *it && index < state_.pipe.nodes.size(); ++it, ++index) {
        const TNodeRec &record = state_.pipe.nodes.at(index).record;
        setNodeImages(*it, record.image, record.selectedImage);
    }
}

} // namespace qm::viewer
