// The live windows in the main window, over rows that the adapter's decoders
// stored: the live values with their texts, colours, order, pop-up views, font and
// geometry and the operative report; the last two hourly polls updated by a notice
// from another process; the poll history and the sensor alarms in the grid.
#include "viewer/mainwindow/tests/livewindowsupport.h"

#include "common/messages.h"
#include "platform/report/composite.h"
#include "platform/report/print.h"
#include "platform/ui/reportlist.h"
#include "testsupport/pdf.h"
#include "viewer/core/nitident.h"
#include "viewer/core/viewrerun.h"
#include "viewer/mainwindow/operwindow.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// The readings of SetUp sit at the edges of the rules checked here. Against limits of 10 to 20,
// pipe 21 has 9.99 and pipe 11 has 20.01, both just outside, while pipe 71 gets no limits at all.
// The clock stands at 10:00:00, so ages are exact: 30 s for pipe 21 and 121 s for pipe 11. The
// second half checks what changes a cell at once and what waits for the timer.
TEST_F(ViewerLiveWindow, OpensWithARowPerReadingTheirTextsAndColours)
{
    setFlowLimits(21, 10, 20);
    setFlowLimits(11, 10, 20);
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    ASSERT_TRUE(live->isVisible());
    EXPECT_EQ(window->state().view.InstantViewMode, 2);
    EXPECT_EQ(window->state().view.CurDataKind, 'c');
    EXPECT_EQ(window->state().settings.RefreshSeconds, 60);
    EXPECT_TRUE(live->TimeMgn->isActive());
    EXPECT_EQ(live->TimeMgn->interval(), 60000);
    ASSERT_EQ(keys(), (QStringList{"00011", "00021", "00031", "00071"}));
    // The half second has no visible column of its own; it is seen as the ".5" at the end of Dat.
    EXPECT_TRUE(live->DBGrid1->isColumnHidden(columnOf("Sec05")));

    // Rows are found by key, 21 as "00021", because the row number follows the sort order. The
    // numbers hold only while the rows are neither reloaded nor sorted again.
    const int board27 = rowOf(21), tarvenix = rowOf(11), newer = rowOf(71);
    EXPECT_EQ(cell(board27, "Name"), QStringLiteral("Нитка 1"));
    EXPECT_EQ(cell(board27, "Dat"), QStringLiteral("15.06.2025 09:59:30"));
    EXPECT_EQ(cell(rowOf(31), "Dat"), QStringLiteral("15.06.2025 09:59:15.5"));
    // 12345.6 is shown in thousands with three decimals: 12.3456 rounds to 12.346, padded on the
    // left to ten characters.
    EXPECT_EQ(cell(newer, "CurrSpend"), QStringLiteral("    12.346"));
    EXPECT_EQ(cell(board27, "Dat", Qt::ForegroundRole).value<QColor>(), live::kOlive);
    EXPECT_EQ(cell(tarvenix, "Dat", Qt::ForegroundRole).value<QColor>(), live::kFuchsia) << "2 min 1 s old";
    EXPECT_EQ(cell(board27, "CurrSpend", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << "9.99 < 10";
    EXPECT_EQ(cell(tarvenix, "CurrSpend", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << "20.01 > 20";
    // Without limits the model returns no colour at all, which differs from the explicit black of
    // a value that was checked and lies within its limits.
    EXPECT_FALSE(cell(newer, "CurrSpend", Qt::ForegroundRole).isValid()) << "no limits";
    EXPECT_FALSE(cell(board27, "StPress", Qt::ForegroundRole).isValid()) << "both pressure limits 0";
    EXPECT_EQ(cell(board27, "Name", Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(cell(board27, "N_QorNit", Qt::ForegroundRole).value<QColor>(), live::kGreen);
    EXPECT_EQ(grid()->headerData(columnOf("CurrSpend"), Qt::Horizontal), QStringLiteral("Расход"));

    // The unit is applied when a cell is read, so changing the setting alone turns 12.346 into
    // 12345.6 with no reload. The width stays ten characters.
    window->state().settings.ShowInM3 = true;
    EXPECT_EQ(cell(newer, "CurrSpend"), QStringLiteral("   12345.6"));

    // A second opening only gives the focus: the rows stay until the timer.
    storeCurrent(kTarvenix, kNow, {{"CurrSpend", 15.0}});
    // The new reading of pipe 11, 15.0 at the current time, is already stored here. The colour
    // must still be that of the reading 121 s old, which shows that the second run did not load
    // the rows again.
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    EXPECT_EQ(cell(tarvenix, "Dat", Qt::ForegroundRole).value<QColor>(), live::kFuchsia);
    // Called directly instead of waiting the 60 s of the interval. The reload picks up the reading
    // of age 0, so Dat turns from fuchsia to olive, and 15.0 lies between 10 and 20, so the flow
    // turns from red to black.
    live->TimeMgnTimer();
    EXPECT_EQ(cell(rowOf(11), "Dat", Qt::ForegroundRole).value<QColor>(), live::kOlive);
    EXPECT_EQ(cell(rowOf(11), "CurrSpend", Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
}

// The values make the two orders differ: by flow, 9.99 of pipe 21 comes before 20.01 of pipe 11,
// then 50.0 and 12345.6; by key, pipe 11 comes first. An activation discards the clicked field and
// goes back to N_QorNit.
TEST_F(ViewerLiveWindow, SortsByTheClickedTitleUntilTheNextActivation)
{
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    live->DBGrid1TitleClick(columnOf("CurrSpend"));
    EXPECT_EQ(live->sortField(), QStringLiteral("CurrSpend"));
    EXPECT_EQ(keys(), (QStringList{"00021", "00011", "00031", "00071"}));
    live->FormActivate();
    EXPECT_EQ(live->sortField(), QStringLiteral("N_QorNit"));
    EXPECT_EQ(keys(), (QStringList{"00011", "00021", "00031", "00071"}));
}

// The tree has pipe 11 selected while the pop-up is used on the row of pipe 71, so that a view run
// for the wrong pipe is noticed. Counting routines stand in for the alarm and daily views, and the
// daily one copies the context at the moment it runs, as later steps may change it.
TEST_F(ViewerLiveWindow, APopupItemLoadsTheChosenPipeAndRunsOnlyItsView)
{
    window->show();
    QTreeWidget *tree = window->pipeTree();
    ASSERT_TRUE(pumpUntil([&] { return tree->topLevelItemCount() >= 1; }, 5s));
    QTreeWidgetItem *tarvenix = tree->topLevelItem(0);
    tree->setCurrentItem(tarvenix);
    ViewerState &state = window->state();
    ASSERT_EQ(state.pipe.CurPipeId, 11);
    // Kind 'a' marks the alarm view as the one on show before the live window opens. If choosing
    // another pipe ran that view again, alarmRuns would count it.
    state.view.CurDataKind = 'a';
    int alarmRuns = 0;
    struct Seen {
        int pipe, version, board;
        QString pipeText;
        FamilyCode family;
    };
    std::vector<Seen> daily;
    window->viewRoutines().add(QString::fromLatin1(routine::avarija), [&] { ++alarmRuns; });
    window->viewRoutines().add(QString::fromLatin1(routine::sytki), [&] {
        daily.push_back({state.pipe.CurPipeId, state.context.DataVersion, state.context.BoardModel,
                         state.context.CurPipeIdText, state.context.DeviceFamily});
        // The routine sets its own kind, as a view does, so the test can see that nothing puts the
        // earlier kind back after the pop-up item has run.
        state.view.CurDataKind = 'd';
    });

    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    // The current cell decides whether the item acts: here it is in the Name column, so the click
    // must open nothing and leave the live window visible. The same click from column 0 runs the
    // daily view.
    live->DBGrid1->setCurrentIndex(grid()->index(rowOf(71), columnOf("Name")));
    live->popupItemClicked(QStringLiteral("N16"));
    EXPECT_TRUE(daily.empty()) << "only the first column opens a view";
    EXPECT_TRUE(live->isVisible());

    live->DBGrid1->setCurrentIndex(grid()->index(rowOf(71), 0));
    live->popupItemClicked(QStringLiteral("N16"));
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].pipe, 71);
    EXPECT_EQ(daily[0].pipeText, QStringLiteral("71"));
    // The context a selection of the pipe in the tree would load.
    ViewerState selected;
    // A fresh state with only the pipe number goes through NitIdent, and its result is the
    // expected context. Version and board are thus compared with what the databases give for pipe
    // 71, not with numbers written into the test.
    selected.pipe.CurPipeId = 71;
    ASSERT_TRUE(NitIdent(window->databases().varpel).identify(selected));
    EXPECT_EQ(daily[0].version, selected.context.DataVersion);
    EXPECT_EQ(daily[0].board, selected.context.BoardModel);
    EXPECT_EQ(daily[0].family, FamilyCode::MireldaProtocol);
    EXPECT_EQ(alarmRuns, 0) << "the shown view is not run for the chosen pipe first";
    EXPECT_EQ(tree->currentItem(), tarvenix) << "the tree's highlight stays";
    // The label names pipe 71 although the tree still highlights pipe 11: the context follows the
    // pop-up, the highlight does not.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Label1"))->text(), selected.context.CurPipeName);
    EXPECT_FALSE(live->isVisible());
    EXPECT_EQ(state.view.CurDataKind, 'd') << "the view's kind stays";
    EXPECT_TRUE(state.view.FromLiveWindow);

    // Closing the view brings the live window back.
    window->ClList2();
    EXPECT_TRUE(live->isVisible());
}

// Follows the font and geometry on their whole way: chosen in the window, written to the file by
// the time it is closed, and taken up by a second window built over the same state.
TEST_F(ViewerLiveWindow, FontAndGeometryAreKeptInTarvenixIni)
{
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    QFont chosen = live->DBGrid1->font();
    chosen.setPointSize(24);
    chosen.setBold(false);
    chosen.setItalic(true);
    // Replaces the font dialog, which would wait for a user. An engaged optional means that a font
    // was chosen; its size of 24 is above the range, so the grid must end up with 18.
    live->services().chooseFont = [chosen](const QFont &) { return std::optional(chosen); };
    live->Button1Click();
    EXPECT_EQ(live->DBGrid1->font().pointSize(), 18) << "sizes 8 to 18 only";
    live->resize(700, 300);
    // Only the left edge is moved, and only the left edge is compared below; the top keeps its
    // place.
    live->move(120, live->y());
    live->Button3Click();
    EXPECT_FALSE(live->isVisible());
    EXPECT_EQ(window->state().view.CurDataKind, 'x');

    const tarvenix::Tarvenix ini(inHome(QStringLiteral("Tarvenix.ini")));
    namespace view = tarvenix::view;
    EXPECT_EQ(ini.read(view::FontSizeM, 0), 18);
    // The style is kept as numbers: the font is not bold but italic, which gives one 0 and one 1.
    EXPECT_EQ(ini.read(view::FontStyleM), 0);
    EXPECT_EQ(ini.read(view::FontStyle1M), 1);
    EXPECT_EQ(ini.read(view::OperMW, 0), 700);
    EXPECT_EQ(ini.read(view::OperMH, 0), 300);
    EXPECT_EQ(ini.read(view::OperML, 0), 120);

    // A second window with the same services shows that the values come from storage and not from
    // the first window. Its size is expected right after construction, the font after
    // FormActivate.
    TOperM again(window->state(), live->services());
    EXPECT_EQ(again.width(), 700);
    EXPECT_EQ(again.height(), 300);
    again.FormActivate();
    EXPECT_EQ(again.DBGrid1->font().pointSize(), 18);
    EXPECT_TRUE(again.DBGrid1->font().italic());
    EXPECT_FALSE(again.DBGrid1->font().bold());
}

// Lets the operative report run without a user. The question about outdated readings is answered
// from printAnyway and its text collected, and the preview is replaced by a direct print, so tests
// can count previews and read the PDF file that results.
class ViewerLiveReport : public ViewerLiveWindow {
  protected:
    void SetUp() override
    {
        // Must come first: it creates the window and sets live, whose services are replaced below.
        ViewerLiveWindow::SetUp();
        live->services().askOutdated = [this](TnotActualF &dialog) {
            warnings.append(dialog.Label1->text());
            return printAnyway;
        };
        // Counted before printing, so a failed print still shows as a preview. ASSERT_TRUE needs a
        // function returning void and leaves only this lambda, not the test.
        live->services().preview = [this](report::CompositeReport &job) {
            ++previews;
            ASSERT_TRUE(report::printDirect(job.layOut(), job.jobName()));
        };
        // Sends prints to a folder in the test's own home. The variable belongs to the whole
        // process, so TearDown has to remove it or later tests would inherit it.
        qputenv("QUELMAR_PRINT_DIR", inHome(QStringLiteral("printed")).toUtf8());
        window->state().settings.FirmName = QStringLiteral("ГТС Восток");
    }
    void TearDown() override
    {
        qunsetenv("QUELMAR_PRINT_DIR");
        ViewerLiveWindow::TearDown();
    }
    // Names of the PDF files printed so far, in name order; the list is empty when the folder does
    // not exist yet.
    QStringList printed() const
    {
        return QDir(inHome(QStringLiteral("printed"))).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    QStringList warnings;
    bool printAnyway = false;
    int previews = 0;
};

// The oldest reading of SetUp is 121 s old and does not count as outdated. One of 11 minutes does,
// and the report then depends on the answer: printAnyway starts as false, so previews stays at 1,
// and only after it becomes true does the count reach 2.
TEST_F(ViewerLiveReport, FreshReadingsPreviewAtOnceAndAnOldOneAsksFirst)
{
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    live->Button2Click();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(previews, 1);

    storeCurrent(kCounter, kNow.addSecs(-11 * 60), {{"CurrSpend", 1.0}});
    // The stored row reaches the window only by a reload, so the timer's method is called before
    // the report is asked for again.
    live->TimeMgnTimer();
    live->Button2Click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("По некоторым трубопроводам информация устарела.")});
    EXPECT_EQ(previews, 1) << "\"Выйти\" does nothing";
    printAnyway = true;
    live->Button2Click();
    EXPECT_EQ(previews, 2) << "\"Формировать отчет\" previews";

    // The dialog's own buttons.
    TnotActualF dialog(UiLanguage::Russian);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Внимание "));
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Формировать отчет"));
    EXPECT_EQ(dialog.Button3->text(), QStringLiteral("Выйти"));
    // exec() blocks in its own event loop, so the click is queued beforehand and delivered once
    // that loop runs. Clicking directly before exec() would come too early to end the dialog.
    QTimer::singleShot(0, dialog.Button3, &QPushButton::click);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    QTimer::singleShot(0, dialog.Button1, &QPushButton::click);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// Compares the text taken back out of the PDF, joined into one string with line breaks. A caption
// therefore has to stand within one extracted line to be found.
TEST_F(ViewerLiveReport, ThePrintHoldsTheTitleCaptionsPageNumberAndRows)
{
    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    live->Button2Click();
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 1);
    QStringList lines;
    for (const QStringList &page : qm::test::pdfPages(inHome(QStringLiteral("printed/")) + files.front()))
        lines += page;
    const QString text = lines.join(QLatin1Char('\n'));
    for (const char *expected : {"ГТС Восток", "Оперативный отчет", "составленный программой Quelmar", "15.06.2025",
                                 "Мгновенные значения трубопроводов", "Название т/п", "Q с нач. суток",
                                 "Q за прошл. сутки", "Расход", "Перепед", "Давл.", "Темпер.", "Плотн.", "стр. 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The row of pipe 21: its key, name, time without the half second, and volumes
    // in thousands.
    EXPECT_TRUE(text.contains(QStringLiteral("00021"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15.06.2025 09:59:15"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("09:59:15.5"))) << "the half second is the grid's only";
    // 1.501 is the DaySpend of 1500.5 divided by a thousand and rounded to three decimals. The
    // spaces around it keep it from matching inside a longer number.
    EXPECT_TRUE(text.contains(QStringLiteral(" 1.501 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12.346"))) << text.toStdString();
}

// The last two hourly polls, modal, with a notice of stored data posted from another
// process while the window is shown.
class ViewerOperHourWindow : public ViewerLiveWindow {
  protected:
    // Posts the message from a process of its own. A posted message waits for no answer, so
    // blocking here without handling events is enough; the window handles it later, when the test
    // pumps events.
    void post(std::uint32_t wParam, std::uint32_t lParam)
    {
        QProcess tool;
        tool.start(QStringLiteral(WINMSGTOOL),
                   {QStringLiteral("post"), QStringLiteral("--class"), QStringLiteral("TTarvenix"),
                    QStringLiteral("--msg"), QString::number(WM_DATA_STORED), QStringLiteral("--wparam"),
                    QString::number(wParam), QStringLiteral("--lparam"), QString::number(lParam)});
        ASSERT_TRUE(tool.waitForStarted(5000));
        ASSERT_TRUE(tool.waitForFinished(15000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
    }
    // Reads the pipe's row straight from the Oper table file with the sqlite3 tool, so the check
    // rests on stored data and not on the grid. The tool joins the columns with '|', as in
    // "07:00|08:00|0.002". No row gives an empty string.
    QString operRow(int key) const
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {window->databases().work.filePath(QStringLiteral("Oper")),
                      QStringLiteral("SELECT Tim1, Tim2, printf('%.3f', Rasx2) FROM Oper WHERE N_QorNit = %1;").arg(key)});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }
};

// The window is modal, so the steps taken while it is open are queued first and run inside its
// event loop, and the expectations follow once it has closed. Pipe 11 stays selected in the main
// window, whose hourly view must run again for it on every notice.
TEST_F(ViewerOperHourWindow, ANoticeUpdatesTheRowsInPlaceAndTheSelectedPipeStays)
{
    storeHours(QDateTime(kNow.date(), QTime(7, 0)), 2); // 07:00 and 08:00 of pipe 11, operative only
    window->show();
    QTreeWidget *tree = window->pipeTree();
    ASSERT_TRUE(pumpUntil([&] { return tree->topLevelItemCount() >= 1; }, 5s));
    tree->setCurrentItem(tree->topLevelItem(0));
    ViewerState &state = window->state();
    ASSERT_EQ(state.context.CurPipeIdText, QStringLiteral("11"));
    state.view.CurDataKind = 'h';
    // The notice of the first two hours is consumed here, before the counting routine is added;
    // otherwise it would be counted as a third rerun.
    pumpPosted(); // the adapter's notice of the first hours
    // The routine's name is asked from the code that picks it for a notice, so the counter
    // replaces exactly the view that would be run again.
    const QString hourlyView = rerunOnNotice('h', InstantView::Instant, false);
    QStringList reruns;
    window->viewRoutines().add(hourlyView, [&] { reruns.append(state.context.CurPipeIdText); });

    TFOper *oper = window->operWindow();
    QString shownFirst, afterNotice;
    int rows = 0;
    // Delay 0 means as soon as the modal loop runs; by then the window has filled its table.
    // Without this call nothing would close the window and run() below would not return.
    QTimer::singleShot(0, oper, [&] {
        shownFirst = operRow(11);
        rows = oper->DBGrid1->model()->rowCount();
        // Two notices: the adapter's of the hour it stored, and one from another process.
        storeHours(QDateTime(kNow.date(), QTime(9, 0)), 1);
        // The wParam is 256 + 104 = 360, with the letter 'h' in the low byte.
        post(1 * 256 + 'h', 1);
        // Both conditions are needed, since the row may change before the second notice has been
        // handled. A timeout is not checked here; it shows in the comparisons of afterNotice and
        // reruns.
        pumpUntil([&] { return reruns.size() == 2 && operRow(11) != shownFirst; }, 10s);
        afterNotice = operRow(11);
        oper->accept();
    });
    window->viewRoutines().run(QString::fromLatin1(routine::OperHourClick));
    EXPECT_EQ(shownFirst, QStringLiteral("07:00|08:00|0.002")) << "read from the operative table";
    EXPECT_EQ(rows, 6) << "a row per ident row";
    // With 09:00 stored the pair moves on by one hour: 08:00 goes from second to first place and
    // 07:00 drops out.
    EXPECT_EQ(afterNotice, QStringLiteral("08:00|09:00|0.001"));
    EXPECT_EQ(state.context.CurPipeIdText, QStringLiteral("11"));
    EXPECT_EQ(reruns, QStringList(2, QStringLiteral("11"))) << "the shown view ran again for the selected pipe";
    EXPECT_FALSE(oper->operOpen());
}

// The poll history and the sensor alarms in the main window's grid.
class ViewerHistoryWindow : public ViewerLiveWindow {
  protected:
    // The tree fills only while events are handled, so the first pipe can be selected only after
    // the wait.
    void SetUp() override
    {
        ViewerLiveWindow::SetUp();
        window->show();
        ASSERT_TRUE(pumpUntil([&] { return window->pipeTree()->topLevelItemCount() >= 1; }, 5s));
        window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(0));
    }
    // Hides the base class's grid(), which is that of the live values, so column() and the tests
    // below work on the main window's grid.
    QAbstractItemModel *grid() const { return window->historyGrid()->model(); }
    // Finds a column by the caption shown in its header, and returns -1 when there is none; tests
    // check for that before using the number in an index.
    int column(const char *field) const
    {
        for (int i = 0; i < grid()->columnCount(); ++i)
            if (grid()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(field))
                return i;
        return -1;
    }
};

// The history has a row for each node of the pipe list, whichever pipe is selected. Only pipe 11
// gets hours, so row 0 has a time and row 1 stays empty. Building the rows must leave the selected
// pipe's context as it was.
TEST_F(ViewerHistoryWindow, ThePollHistoryIsShownAndRefreshedForTheSelectedPipe)
{
    storeHours(QDateTime(kNow.date(), QTime(7, 0)), 1); // pipe 11, three hours old
    ViewerState &state = window->state();
    const QString selected = state.context.CurPipeIdText;
    window->viewRoutines().run(QString::fromLatin1(routine::history));
    ASSERT_TRUE(window->historyGrid()->isVisible());
    EXPECT_TRUE(window->valueList()->isHidden());
    EXPECT_EQ(state.view.CurDataKind, 'i');
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral(" Дата/время последней записи накопленных данных."));
    const int rows = grid()->rowCount();
    EXPECT_EQ(rows, window->state().pipe.nodes.size());
    const int oper = column("оперативные");
    ASSERT_GE(oper, 0);
    EXPECT_EQ(grid()->index(0, oper).data().toString(), QStringLiteral("15.06.2025 07:00:00"));
    EXPECT_EQ(grid()->index(1, oper).data().toString(), QString()) << "no operative record";
    EXPECT_EQ(state.context.CurPipeIdText, selected);

    // The refresh updates the rows in place.
    storeHours(QDateTime(kNow.date(), QTime(9, 0)), 1);
    // Runs the refresh directly, as SetUp sets the timer to a minute. The row count stays the same
    // while the time in row 0 moves from 07:00 to 09:00.
    window->viewRunner().Timer1Timer();
    EXPECT_EQ(grid()->rowCount(), rows);
    EXPECT_EQ(grid()->index(0, oper).data().toString(), QStringLiteral("15.06.2025 09:00:00"));
    EXPECT_EQ(state.context.CurPipeIdText, selected);

    window->ClList2();
    EXPECT_FALSE(window->historyGrid()->isVisible());
}

// Needs a window of its own, because the question about the period is passed in through the
// options at construction. The first answer is a cancel and must leave the grid hidden, the second
// gives a period and must show it.
TEST_F(ViewerHistoryWindow, TheSensorAlarmsOfTheChosenPeriod)
{
    int asked = 0;
    TTarvenix::Options options;
    options.clock = [] { return kNow; };
    options.sensorAlarmPeriod = [&]() -> std::optional<std::pair<QDateTime, QDateTime>> {
        if (++asked == 1)
            return std::nullopt; // cancelled
        // From midnight to 10:00 of the same day, which is why the label shows 15.06.2025 as both
        // start and end.
        return std::pair(QDateTime(kNow.date(), QTime(0, 0)), kNow);
    };
    // Replaces the window of SetUp, from which live was taken, so live must not be used from here
    // on.
    window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return window->pipeTree()->topLevelItemCount() >= 1; }, 5s));
    window->viewRoutines().run(QString::fromLatin1(routine::histavar));
    EXPECT_FALSE(window->historyGrid()->isVisible()) << "cancelled: nothing";
    window->viewRoutines().run(QString::fromLatin1(routine::histavar));
    ASSERT_TRUE(window->historyGrid()->isVisible());
    EXPECT_TRUE(window->pipeTree()->isHidden());
    EXPECT_EQ(window->state().view.CurDataKind, 'y');
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
              QStringLiteral(" Аварии датчиков за период с 15.06.2025 по 15.06.2025"));
    EXPECT_EQ(grid()->rowCount(), window->state().pipe.nodes.size());
    EXPECT_GE(column("Ав. давления"), 0);
}

} // namespace
} // namespace qm::viewer::test
