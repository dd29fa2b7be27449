// The graph and the comparisons in the main window on a real display: the four
// graph modes, the two-node comparison list and the marked comparison's grid, the
// graph menu where the chart was right-clicked, and "Выход" giving the menus back.
#include "testsupport/regionalformats.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/tests/dailysupport.h"
#include "platform/chart/chartview.h"
#include "platform/ui/reportlist.h"
#include "testsupport/screenshot.h"
#include "viewer/core/worktables.h"
#include "viewer/views/graph.h"

#include <QAction>
#include <QChartView>
#include <QLineSeries>
#include <QDateEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// Fixture for the graph and comparison tests. SetUp stores twenty March days for two pipes before
// the window is made. The tests then either fill Sgraf by hand and run a routine by name, or
// trigger menu actions and let the window read the stored records.
class ViewerGraphWindow : public ViewerWindowTest {
  protected:
    // Built with the fixture, so it is in force before SetUp makes the window. Declared ahead of
    // the window, it also outlives it. The expected texts, such as "27.000", depend on a fixed
    // separator rather than the machine's.
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        receiveDays();
        identifyComputer(QTime(9, 0));
        // The second pipe, with key 52, which selectSecondPipe later expects in SecondPipeKey.
        putIdent(52, {{"TypeTV", 1}, {"KontrH", QTime(9, 0)}, {"NameNit", QStringLiteral("Нитка 2")}});
        for (int day = 1; day <= 20; ++day) {
            // Values differ from day to day so that the curves have a shape. Day 1 gives 20 + 7 =
            // 27, stored as 27000, and day 8 gives 20 + 56 % 50 = 26. The second pipe uses other
            // factors, so the two lines do not coincide.
            storeDay(1, QDate(2024, 3, day), 1000.0f * float(20 + (day * 7) % 50));
            storeDay(2, QDate(2024, 3, day), 1000.0f * float(30 + (day * 11) % 40));
        }
        window = makeWindow();
        window->resize(1000, 600);
        window->show();
        QCoreApplication::processEvents(); // the first activation shows the pipe list
        // The view state is set by hand only after the activation above has been handled, so that
        // its effects do not land on top of these values. The 9:00 hours match the start time
        // storeDay gives its records.
        ViewerState &state = window->state();
        state.pipe.CurPipeId = kPipe;
        state.pipe.ObjectSelected = false;
        state.context.CurPipeIdText = QString::number(kPipe);
        state.context.CurPipeName = QStringLiteral("Нитка 1");
        state.context.ContractHour = QTime(9, 0);
        state.view.DayStartTime = state.view.DayEndTime = QTime(9, 0);
        state.view.DayMode = false;
        state.view.SelYear = 2024;
        state.view.SelMonth = 3;
        state.view.SelDay = 5;
    }
    void TearDown() override
    {
        // The window goes before the base class tears down its part. Left to the fixture's
        // destructor, it would still be alive during that teardown.
        window.reset();
        ViewerWindowTest::TearDown();
    }

    // Sends one daily record through the adapter's packet intake, so the comparisons read data
    // stored by that route. A failed ASSERT leaves only this helper: the loop in SetUp would go on
    // with the next day.
    void storeDay(int run, QDate day, float volume)
    {
        const QByteArray record =
            adapter::test::DailyRecordBuilder("Sytki").start(QDateTime(day, QTime(9, 0))).value("Rasx", volume).bytes();
        ASSERT_EQ(sendPacket('d', run, kComputer, record), adapter::PacketIntake::kStored);
    }

    // Runs a routine directly by its name, so a test need not enable a menu item first.
    void run(const char *routine) { window->viewRoutines().run(QString::fromLatin1(routine)); }

    // Sgraf of a daily view: the pipe's volumes of the first ten days.
    void graphRows()
    {
        // Creat('g') has to come before Sgraf is opened. The rows then hold 27, 34, 41, 48, 55,
        // 62, 69, 26, 33 and 40, already without the factor 1000 that storeDay applies.
        WorkTables work(window->databases().work);
        work.Creat('g');
        tables::Table sgraf = window->databases().work.open(QStringLiteral("Sgraf"));
        for (int day = 1; day <= 10; ++day) {
            sgraf.append();
            sgraf.field(u"Dat").setDateTime(QDateTime(QDate(2024, 3, day), QTime(9, 0)));
            sgraf.field(u"Rasx").setDouble(20 + (day * 7) % 50);
            sgraf.post();
        }
        window->state().view.CurDataKind = 'd';
    }

    // Picks the second pipe as the operator does, through the tree's current item. The comparison
    // must have been started before, since the tree needs at least two entries by then.
    void selectSecondPipe()
    {
        QTreeWidget *tree = window->editorTree();
        ASSERT_GE(tree->topLevelItemCount(), 2);
        tree->setCurrentItem(tree->topLevelItem(1));
        ASSERT_EQ(window->state().compare.SecondPipeKey, 52);
    }

    std::unique_ptr<TTarvenix> window;
};

TEST_F(ViewerGraphWindow, DrawsTheSingleAndTheLimitsModeInTheListsPlace)
{
    graphRows();
    // The graph is made visible before the routine runs, and the routine is then expected to hide
    // the list.
    window->graph()->show();
    run(routine::N_GrafClick);
    EXPECT_TRUE(window->valueList()->isHidden());
    ASSERT_EQ(window->graph()->lines().size(), 1);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_graph_single"));

    {
        // The inner block lets go of the Granic table before the graph is drawn again. N_QorNit
        // carries the selected pipe's key, which ties the limits to the pipe being drawn.
        WorkTables(window->databases().work).Creat('b');
        tables::Table granic = window->databases().work.open(QStringLiteral("Granic"));
        granic.append();
        granic.field(u"N_QorNit").setInt(kPipe);
        granic.field(u"Rasx_Min").setDouble(25);
        granic.field(u"Rasx_Max").setDouble(60);
        granic.post();
    }
    run(routine::N_GrafClick);
    // One line for the volumes and one for each of the two limits.
    ASSERT_EQ(window->graph()->lines().size(), 3);
    // The largest volume is day 7's, 20 + 49 = 69, which lies above the upper limit of 60. The
    // axis is expected to end ten above the volume, so the limit does not cut the curve off.
    EXPECT_EQ(window->graph()->axisMaximum(), 79);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_graph_limits"));
}

// A month of hours at 1600 pixels: each text under the axis names its day and hour
// whole, as many as the width holds.
TEST_F(ViewerGraphWindow, TheHourAxisOfAMonthOfHoursNamesEachHourWhole)
{
    WorkTables(window->databases().work).Creat('g');
    {
        tables::Table sgraf = window->databases().work.open(QStringLiteral("Sgraf"));
        // One transaction spans all the rows: 31 days of 24 hours make 744 posts, the last for
        // 09:00 on 1 January. The commit comes before the block ends and the graph reads the
        // table.
        tables::Transaction rows(sgraf);
        for (QDateTime hour(QDate(2024, 12, 1), QTime(10, 0)); hour < QDateTime(QDate(2025, 1, 1), QTime(10, 0));
             hour = hour.addSecs(3600)) {
            sgraf.append();
            sgraf.field(u"Dat").setDateTime(hour);
            sgraf.field(u"Rasx").setDouble(20 + hour.time().hour() % 7);
            sgraf.post();
        }
        rows.commit();
    }
    window->state().view.CurDataKind = 'r';
    window->resize(1600, 700);
    window->graph()->show();
    run(routine::N_GrafClick);
    // The window has just been resized and the graph shown, so pending events are handled before
    // the labels are read for that width.
    QCoreApplication::processEvents();
    const QStringList shown = window->graph()->shownLabels();
    // Without this lower bound an axis with no labels would pass the loop below.
    ASSERT_GE(shown.size(), 10);
    // Anchored at both ends, so "01.12 10:00" matches while a shortened or elided text does not.
    const QRegularExpression dayAndHour(QStringLiteral("^\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"));
    for (const QString &label : shown)
        EXPECT_TRUE(dayAndHour.match(label).hasMatch()) << label.toStdString();
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_graph_hour_axis"));
}

TEST_F(ViewerGraphWindow, ARightClickOnTheChartOpensItsMenuThere)
{
    graphRows();
    window->graph()->show();
    run(routine::N_GrafClick);
    // A graphics view receives its mouse events on the viewport, so the click is sent there and
    // the position is in viewport coordinates.
    QWidget *viewport = window->graph()->findChild<QChartView *>()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(200, 150));
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("Graf_Pop"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(pumpUntil([menu] { return menu->isVisible(); }, 2s));
    // The distance is horizontal plus vertical offset in screen pixels. The margin of 40 allows a
    // small shift but not a menu opened at the window's corner.
    EXPECT_LT((menu->pos() - viewport->mapToGlobal(QPoint(200, 150))).manhattanLength(), 40);
    menu->close();
}

TEST_F(ViewerGraphWindow, ComparesTwoPipesByDaysAndDrawsThemAndExitGivesTheMenusBack)
{
    // Triggering a disabled action does nothing, so the item is enabled by hand first.
    window->menus().action("N67")->setEnabled(true);
    window->menus().action("N67")->trigger();
    EXPECT_FALSE(window->editorTree()->isHidden());
    EXPECT_FALSE(window->menus().action("N1")->isEnabled());
    EXPECT_FALSE(window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->isEnabled());
    QLabel *subtitle = window->findChild<QLabel *>(QStringLiteral("Label2"));
    EXPECT_TRUE(subtitle->text().contains(QStringLiteral("правой кнопки мыши"))) << "the menus are closed: a hint";
    // Emits the signal that opening the popup would send, without putting a menu on the screen.
    window->menus().popup("PopE")->aboutToShow();
    EXPECT_TRUE(window->state().view.GraphShown);
    selectSecondPipe();

    ui::ReportList *list = window->valueList();
    EXPECT_FALSE(list->isHidden());
    // The twenty stored days and three further rows. The days stand first, as the next check
    // shows.
    ASSERT_EQ(list->rowCount(), 20 + 3);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("01.03.2024"));
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(list->cell(0, 0))) << "the date whole";
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_TRUE(subtitle->text().contains(QStringLiteral("«Выход»")));
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_compare_days"));

    EXPECT_TRUE(window->menus().action("N44")->isEnabled());
    window->menus().action("N44")->trigger();
    EXPECT_TRUE(list->isHidden());
    ASSERT_EQ(window->graph()->lines().size(), 2);
    // Twenty points against 23 list rows: the three further rows are not drawn.
    EXPECT_EQ(window->graph()->lines().at(0)->count(), 20 + 0); // Sgraf holds the listed days
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_graph_two_nodes"));

    // The exit must undo what N67 changed: the tree, the menus, the calendar, the subtitle and
    // both mode flags.
    window->menus().action("N43")->trigger();
    EXPECT_TRUE(subtitle->text().trimmed().isEmpty());
    EXPECT_TRUE(window->editorTree()->isHidden());
    EXPECT_TRUE(window->menus().action("N1")->isEnabled() && window->menus().action("N26")->isEnabled());
    EXPECT_FALSE(window->menus().action("N44")->isEnabled());
    EXPECT_FALSE(window->state().view.GraphShown);
    EXPECT_FALSE(window->state().view.CompareMode);
    EXPECT_TRUE(window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->isEnabled());
}

// The daily comparison's list may be exported, the hourly one's not.
TEST_F(ViewerGraphWindow, OnlyTheDailyComparisonOffersTheExport)
{
    window->menus().action("N67")->setEnabled(true);
    window->menus().action("N67")->trigger();
    window->menus().popup("PopE")->aboutToShow();
    selectSecondPipe();
    EXPECT_TRUE(window->menus().action("Excel1")->isEnabled());

    // Switches to hours through the state rather than the menus. The export was seen enabled just
    // before, so finding it off afterwards is the hourly run's doing.
    window->state().view.DayMode = true;
    window->state().view.CurDataKind = 'r';
    run(routine::Comp_Hour);
    EXPECT_FALSE(window->valueList()->isHidden());
    EXPECT_FALSE(window->menus().action("Excel1")->isEnabled());
}

TEST_F(ViewerGraphWindow, ShowsTheMarkedComparisonInTheGridAndDrawsOneSeriesPerEntry)
{
    ViewerState &state = window->state();
    // Marks are set before N67 is triggered. With two entries marked, the same command fills the
    // grid at once instead of waiting for a second pipe from the tree.
    ASSERT_EQ(state.pipe.marks.toggle({0, QDate(2024, 3, 5), 0, false}), MarkedPipes::Change::Marked);
    ASSERT_EQ(state.pipe.marks.toggle({1, QDate(2024, 3, 5), 0, false}), MarkedPipes::Change::Marked);
    window->menus().action("N67")->setEnabled(true);
    window->menus().action("N67")->trigger();

    QTableView *grid = window->comparisonGrid();
    EXPECT_FALSE(grid->isHidden());
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 20);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("5-1 (03)"));
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" "));
    // The first pipe's volume on 1 March: 20 + 7 = 27, stored as 27000.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("27.000"));
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_compare_marked_grid"));

    window->menus().action("N44")->trigger();
    EXPECT_TRUE(grid->isHidden());
    ASSERT_EQ(window->graph()->lines().size(), 2);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_graph_marked"));
}

} // namespace
} // namespace qm::viewer::test
