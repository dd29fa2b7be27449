// The comparisons in the main window: "Сравнение" opens the second tree (or, with
// pipes marked, the marked comparison in the grid DBGrid3), the comparison pop-up
// menu PopE runs the comparison of a quantity, a node picked in the second tree
// runs it again, and "Выход" gives the menus back.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/chart/chartview.h"
#include "platform/tables/querymodel.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"
#include "viewer/mainwindow/comparisongrid.h"
#include "viewer/mainwindow/editortree.h"
#include "viewer/mainwindow/graphdisplay.h"
#include "viewer/mainwindow/nodetree.h"
#include "viewer/mainwindow/texts.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/comparisons.h"
#include "viewer/views/graph.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace qm::viewer {

namespace {

// The menus a two-node comparison holds disabled: the calendar and the day stay fixed.
constexpr const char *kLockedMenus[] = {"N1", "N32", "N2", "N26", "N13"};

} // namespace

// Registers the comparisons by name in routines_ and ties menu items, the second tree and the
// graph's callbacks to them, so that all of them start a comparison the same way. The menus, the
// tree, the grid and graphServices_ are used right here and must exist before the call;
// viewServices_ is needed only when a routine runs.
void TTarvenix::buildComparisons()
{
    // The hourly comparison's list is not exported.
    const struct {
        const char *routine;
        ViewSpec (*spec)(const ViewerState &);
        void (*body)(ViewRun &);
        bool exported;
    } twoNodes[] = {{routine::Comp_Sut, CompSutSpec, Comp_Sut, true},
                    {routine::Comp_Hour, CompHourSpec, Comp_Hour, false}};
    // The lambda copies the entries, since the array is gone by the time a routine runs.
    for (const auto &[name, spec, body, exported] : twoNodes)
        routines_.add(QString::fromLatin1(name), [this, spec, body, exported] {
            // The specification is made at each run, so it follows the state of that moment and
            // not the state at start-up.
            runView(*viewServices_, spec(state_), body);
            showCompareHint();
            menus_->action("N44")->setEnabled(true);
            // The item is only switched off here; after Comp_Sut it stays as the run left it.
            if (!exported)
                menus_->action("Excel1")->setEnabled(false);
        });
    routines_.add(QString::fromLatin1(routine::Comp_SutN), [this] { runMarkedComparison(false); });
    routines_.add(QString::fromLatin1(routine::Comp_HourN), [this] { runMarkedComparison(true); });
    routines_.add(QString::fromLatin1(routine::N43Click), [this] { N43Click(); });
    graphServices_->compareMarked = [this] {
        // DayMode chooses the comparison by hours, its absence the one by days.
        routines_.run(QString::fromLatin1(state_.view.DayMode ? routine::Comp_HourN : routine::Comp_SutN));
    };
    graphServices_->compareCaption = [this] {
        return TwoNodeCaption(state_, state_.view.GraphQuantity, state_.view.DayMode);
    };

    const struct {
        const char *item;
        const char *routine;
        char quantity;
    } items[] = {{"N39", routine::N39Click, 'r'}, {"N40", routine::N40Click, 'd'}, {"N41", routine::N41Click, 't'},
                 {"N42", routine::N42Click, 'p'}, {"N55", routine::N55Click, 'l'}};
    for (const auto &[item, name, quantity] : items) {
        const char letter = quantity;
        routines_.add(QString::fromLatin1(name), [this, letter] {
            // The item gives only a letter; ComparisonItem turns it and the current state into the
            // name of the routine to run. One menu item can therefore lead to different
            // comparisons, and the choice is made at the click.
            routines_.run(QString::fromLatin1(ComparisonItem(state_, letter)));
        });
        const QString routineName = QString::fromLatin1(name);
        connect(menus_->action(item), &QAction::triggered, this, [this, routineName] { routines_.run(routineName); });
    }
    connect(menus_->action("N67"), &QAction::triggered, this, [this] { N67Click(); });
    connect(menus_->action("N56"), &QAction::triggered, this, [this] { openComparison('h'); });
    connect(menus_->action("N58"), &QAction::triggered, this, [this] { openComparison('r'); });
    connect(menus_->action("N43"), &QAction::triggered, this, [this] { N43Click(); });
    // With pipes marked, or outside a two-node comparison, the menu opens with its items as they
    // stand.
    connect(menus_->popup("PopE"), &QMenu::aboutToShow, this, [this] {
        if (state_.view.CompareMode && state_.pipe.marks.MarkedPipeCount() == 0)
            Graf_PopPopup();
    });
    // The current item can also become null, as when the tree is emptied, and TreeChange needs a
    // node.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (state_.view.CompareMode && current)
            TreeChange(current);
    });
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, so the viewport, and not
    // the grid, must map it to the screen.
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menus_->popup("PopE")->popup(DBGrid3->viewport()->mapToGlobal(at)); });
}

void TTarvenix::openComparison(char kind)
{
    // Set before the call too, because with pipes marked N67Click runs a comparison at once.
    state_.view.CurDataKind = kind;
    N67Click();
    // Closing the view before left no kind.
    state_.view.CurDataKind = kind;
}

// Goes one of two ways. With pipes marked it runs the comparison of N39 and leaves the tree, the
// calendar and the menus alone. Otherwise it opens the second tree and locks the day until
// N43Click. Called again with the tree open, it keeps the tree and its chosen node and only renews
// the hint and the locks.
void TTarvenix::N67Click()
{
    // The single blank counts as empty for showCompareHint, which trims the text before it decides
    // whether to write the hint.
    Label2->setText(QStringLiteral(" "));
    if (state_.pipe.marks.MarkedPipeCount() > 0) {
        routines_.run(QString::fromLatin1(routine::N39Click));
        return;
    }
    if (Tree->isHidden()) {
        ClList2();
        state_.view.CompareMode = true;
        // CompareMode is already on, so a change of the current node during the filling would
        // reach TreeChange and select a node that nobody picked.
        const QSignalBlocker quiet(Tree);
        fillTree(Tree, state_.pipe.nodes);
        Tree->show();
    }
    showCompareHint();
    for (const char *menu : kLockedMenus)
        menus_->action(menu)->setEnabled(false);
    Kalend->setEnabled(false);
    SpinButton1Up->setEnabled(false);
    SpinButton1Down->setEnabled(false);
}

// Where the subtitle tells nothing else ("ДАННЫХ НЕТ" stays).
void TTarvenix::showCompareHint()
{
    if (state_.view.CompareMode && Label2->text().trimmed().isEmpty())
        Label2->setText(inLanguage(text::CompareHint, state_.Language));
}

// Decides which quantities PopE offers for the two nodes. With ICsOption set, PopEPopup decides.
// Otherwise an object on either side rules out the items listed, and two pipes allow N40 to N42.
void TTarvenix::Graf_PopPopup()
{
    const PipeContext &context = state_.context;
    const CompareState &compare = state_.compare;
    if (GraphNames::read(graphServices_->settings()).ICsOption) {
        PopEPopup(*graphServices_);
    } else if (state_.pipe.ObjectSelected || compare.SecondIsObject) {
        for (const char *item : {"N40", "N41", "N42", "N55", "N59"})
            menus_->action(item)->setEnabled(false);
    } else {
        for (const char *item : {"N40", "N41", "N42"})
            menus_->action(item)->setEnabled(true);
        // Both pipes need a density input: if only the first has one, N55 stays disabled.
        menus_->action("N55")->setEnabled(context.DensityInputPresent && compare.SecondDensityInput);
    }
    // From now on a node picked in the second tree runs the comparison again at once, until
    // N43Click resets this.
    state_.view.GraphShown = true;
}

void TTarvenix::TreeChange(QTreeWidgetItem *node)
{
    // The node is known only by its place in the tree, so the tree must keep the order of
    // pipe.nodes that fillTree was given.
    const int index = absoluteIndex(Tree, node);
    if (index < 0 || index >= state_.pipe.nodes.size())
        return;
    try {
        // Where the node is not accepted, or its data cannot be read, the method ends before any
        // comparison runs; only a table error is told to the operator.
        if (!SelectSecondNode(state_, databases_.varpel, ombrel_.snapshot(),
                              index))
            return;
    } catch (const tables::Error &error) {
        viewDisplay_->viewFailed(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    // Before PopE has been opened no quantity has been asked for, so the pick only sets the second
    // node. Afterwards the last quantity is compared with the new node.
    if (state_.view.GraphShown)
        routines_.run(QString::fromLatin1(ComparisonItem(state_, state_.view.GraphQuantity)));
}

void TTarvenix::N43Click()
{
    Tree->hide();
    {
        // CompareMode is still on here, so without the blocker the emptying could send nodes about
        // to be deleted to TreeChange.
        const QSignalBlocker quiet(Tree);
        Tree->collapseAll();
        Tree->clear();
    }
    // Gives back the menus of kLockedMenus, and N37 besides. A menu added to that list must be
    // added here too, or it would stay disabled after the comparison.
    for (const char *menu : {"N1", "N32", "N37", "N2", "N26", "N13"})
        menus_->action(menu)->setEnabled(true);
    Label2->setText(QStringLiteral(" "));
    menus_->action("N44")->setEnabled(false);
    state_.view.GraphShown = false;
    state_.view.CompareMode = false;
    Kalend->setEnabled(true);
    SpinButton1Up->setEnabled(true);
    SpinButton1Down->setEnabled(true);
}

// Compares all marked pipes, by hours or by days, and shows the result in DBGrid3. The grid and
// both lists are hidden first, so after a table error no older figures stand beside the message,
// and the captions and menus are left as they were.
void TTarvenix::runMarkedComparison(bool byHours)
{
    const std::vector<MarkedPipe> entries = MarkedEntries(state_.pipe.marks);
    DBGrid3->hide();
    MyList1->hide();
    MyList2->hide();
    MarkedComparison result;
    try {
        result = byHours ? Comp_HourN(*viewServices_, entries) : Comp_SutN(*viewServices_, entries);
    } catch (const tables::Error &error) {
        viewDisplay_->viewFailed(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    // Only the comparison by days sets a kind; the one by hours leaves the kind it found.
    if (!byHours)
        state_.view.CurDataKind = 'd';
    for (const char *item : {"N_Graf", "N_Graf1", "N23", "N44"})
        menus_->action(item)->setEnabled(true);
    // As with two nodes, the list by hours is not exported.
    menus_->action("Excel1")->setEnabled(!byHours);
    showComparisonGrid(result);
    Label1->setText(MarkedComparisonCaption(state_.view.GraphQuantity, state_, false));
    // Stored before the graph is drawn again below, so that the caption kept in the state already
    // belongs to the new comparison.
    state_.compare.CompareCaption = MarkedComparisonCaption(state_.view.GraphQuantity, state_, true);
    if (!Graf->isHidden())
        N_GrafClick(*graphServices_);
}

// The figures come from the work table SravnT; the comparison passed in gives only the headings
// and whether rows are hours or days. The first heading names the day or hour, so the captions
// begin at column 1.
void TTarvenix::showComparisonGrid(const MarkedComparison &comparison)
{
    const ThreeLanguageText dayHour = comparison.byHours ? ThreeLanguageText{u"Час", u"Година", u"Hour"}
                                                         : ThreeLanguageText{u"Дата", u"Дата", u"Date"};
    auto *rows = new tables::QueryModel(tables::Query(databases_.work, QStringLiteral("SELECT * FROM {SravnT}")));
    rows->refresh();
    auto *grid = new ComparisonGridModel(QStringList{inLanguage(dayHour, state_.Language)} + comparison.captions, DBGrid3);
    grid->setSourceModel(rows);
    // The query model belongs to the grid model and that one to DBGrid3, so deleting a replaced
    // grid model takes its query model along.
    rows->setParent(grid);
    QAbstractItemModel *old = DBGrid3->model();
    DBGrid3->setModel(grid);
    // A view does not delete the model it gives up. The old one goes only after the new one is
    // set, so the view never points to a deleted model; the first time it may be null, which
    // delete allows.
    delete old;
    const int character = DBGrid3->fontMetrics().averageCharWidth();
    // With characters 7 wide, the first column is 8 * 7 + 12 = 68 for hours and 4 * 7 + 12 = 40
    // for days; the value columns are 68 in both cases.
    DBGrid3->setColumnWidth(0, character * (comparison.byHours ? 8 : 4) + 12);
    for (int column = 1; column < grid->columnCount(); ++column)
        DBGrid3->setColumnWidth(column, character * 8 + 12);
    DBGrid3->verticalHeader()->hide();
    // While the graph is open the grid is filled but stays hidden, and runMarkedComparison draws
    // the graph again instead.
    if (Graf->isHidden()) {
        DBGrid3->show();
        DBGrid3->setFocus();
    }
}

} // namespace qm::viewer
