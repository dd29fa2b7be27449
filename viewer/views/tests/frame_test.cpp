// The frame every list view runs through, over daily rows that the adapter's
// decoders stored: a missing live table, the month archive as fall-back (once per
// run, remembered or per query), a range over two months, the range asked once, how
// the run ends, object mode by days, the work table emptied or made anew, database
// errors, a live table replaced between two searches of a run, and a refresh that
// comes while the view waits in its dialog.
#include "adapter/tests/dailysupport.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/query.h"
#include "viewer/core/viewrefresh.h"
#include "viewer/views/tests/viewsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace qm::viewer::test {
namespace {

QDateTime at(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, 0));
}

// A daily view as the frame runs it: the period, the title, one search a day.
void dailyView(ViewRun &run)
{
    // The columns and the title are set before the first search, so they are still there when the
    // search finds no table and the run ends with an empty list.
    run.addColumn(run.texts().TxtDate, 60);
    run.addColumn(QStringLiteral("Q"), kWidthFitCaption);
    run.setDailyPeriod();
    run.result().Label1 = run.pipeTitle(run.texts().TxtDaily);
    const ViewPeriodState &view = run.state().view;
    // The end date is left out: a period from the 10th to the 15th searches the days 10 to 14,
    // five in all. With one search a day, a fall-back to the archive in the middle of a period can
    // be seen in the rows.
    for (QDate day = view.PeriodStart.date(); day < view.PeriodEnd.date(); day = day.addDays(1)) {
        tables::Query rows =
            run.search(QStringLiteral("sutki"), FilterPipeDays(11, day, day.addDays(1), run.dayTimes()));
        for (bool more = rows.first(); more; more = rows.next()) {
            const double volume = rows.field("Rasx").asDouble();
            run.addRow(format::shortDateText(day), {format::asprintf("%.3f", volume)});
            run.addGraphRow({.Dat = rows.field("Dat").asDateTime(), .Rasx = volume});
        }
    }
}

// Runs a view body through the frame on a temporary home folder, with a harness that records what
// the window, the dialogs and the user would have seen.
class ViewerFrame : public ViewerTablesTest {
  protected:
    // The separator is set for the whole process, so TearDown has to give it back or later tests
    // would format with a point. The harness comes last because it works on the folder made by the
    // base SetUp.
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        format::setDecimalSeparator(QLatin1Char('.')); // not the machine's locale
        views = std::make_unique<ViewHarness>(homePath());
    }
    void TearDown() override
    {
        format::setDecimalSeparator({});
        ViewerTablesTest::TearDown();
    }

    // Runs a body as the daily view, kind 'd' over the live table sutki. The default body is
    // dailyView; a test passes its own to control the searches.
    void run(const ViewBody &body = dailyView) { runView(views->services, {'d', QStringLiteral("sutki"), true}, body); }

    // One daily record of computer `computer`, run 1, with the device's volume.
    void storeDay(int computer, QDate day, float volume)
    {
        // The view shows a thousandth of the device's volume: 1000 is read back as 1.0. The record
        // starts at 09:00, the contract hour the pipes are set up with here.
        const QByteArray record =
            adapter::test::DailyRecordBuilder("Sytki").start(QDateTime(day, QTime(9, 0))).value("Rasx", volume).bytes();
        ASSERT_EQ(sendPacket('d', 1, computer, record), adapter::PacketIntake::kStored);
    }

    // A row without cells gives an empty text and not an access out of range, so the list keeps
    // one entry per row.
    QStringList shownVolumes() const
    {
        QStringList volumes;
        for (const ViewRow &row : views->window.result.rows)
            volumes.append(row.cells.value(0));
        return volumes;
    }

    // The file of the graph's work table, for tests that change or lock it from outside the
    // viewer.
    QString sgraf() const { return databases().work.filePath(QStringLiteral("Sgraf")); }

    std::unique_ptr<ViewHarness> views;
};

// Nothing of the view's kind stored yet: the list and the graph rows of the view
// before must not stand under this view's name, which is shown as when it has rows.
TEST_F(ViewerFrame, AMissingLiveTableShowsTheViewsTitleOverAnEmptyListThatSaysSo)
{
    // The first run leaves three rows in the list and in the graph. Without them the second run
    // could not show that old rows are taken away.
    storeDays(QDate(2025, 3, 1), 3);
    run();
    EXPECT_EQ(views->window.calls, (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_EQ(views->window.reportMenus, true);
    EXPECT_EQ(views->state.view.CurDataKind, 'd');
    EXPECT_EQ(views->window.result.Label1,
              QStringLiteral(" Суточные данные  за  март Выч. N 1 Тр-пр. N 1:\"Нитка 1\""));
    EXPECT_EQ(views->window.result.Label2, QStringLiteral(" "));
    EXPECT_EQ(views->window.result.rows.size(), 3);
    const QStringList graph = views->graphRows();
    ASSERT_EQ(graph.size(), 3);

    databases().varpel.remove(QStringLiteral("sutki"));
    views->window.calls.clear();
    // Set to a kind that is not the view's, so that the 'd' found below comes from the second run
    // and not from the first.
    views->state.view.CurDataKind = 'x';
    run();
    EXPECT_EQ(views->window.calls, (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_EQ(views->state.view.CurDataKind, 'd') << "a refresh re-runs it once rows come";
    EXPECT_TRUE(views->window.result.rows.isEmpty());
    // The columns were added before the search that found no table, and they stay; just the rows
    // are dropped.
    EXPECT_EQ(views->window.result.columns.size(), 2);
    EXPECT_EQ(views->window.result.Label1,
              QStringLiteral(" Суточные данные  за  март Выч. N 1 Тр-пр. N 1:\"Нитка 1\""));
    EXPECT_EQ(views->window.result.Label2, QStringLiteral(" ДАННЫХ НЕТ"));
    EXPECT_TRUE(views->graphRows().isEmpty());
    EXPECT_TRUE(views->feedback.messages.isEmpty());
    EXPECT_TRUE(views->window.failures.isEmpty());

    // What the view wrote before its first read of the missing table is not shown.
    run([](ViewRun &run) {
        // Both rows are written before the search, so an empty list and graph afterwards mean that
        // they were taken back, not that they were never written.
        run.addRow(QStringLiteral("written first"));
        run.addGraphRow({.Dat = at(3, 1), .Rasx = 1});
        run.search(QStringLiteral("sutki"), FilterPipeDays(11, QDate(2025, 3, 1), QDate(2025, 3, 2), run.dayTimes()));
    });
    EXPECT_TRUE(views->window.result.rows.isEmpty());
    EXPECT_TRUE(views->graphRows().isEmpty());
    EXPECT_TRUE(views->window.failures.isEmpty());
}

// The search for 1 March finds nothing live and falls back to the copy; the other 30 searches stay
// with it. A run that went back to the live table for the 5th would show 99.000 there, the late
// record, in place of 0.005.
TEST_F(ViewerFrame, AnArchivedMonthIsExtractedOnceAndTheRunKeepsReadingTheCopy)
{
    storeDays(QDate(2025, 3, 1), 31);
    archiveMonth(databases().varpel, QStringLiteral("sutki"), QDate(2025, 3, 1), archiveFolder());
    // A late record of the 5th in the live table: the run, reading the copy, does not see it.
    storeDay(1, QDate(2025, 3, 5), 99000);
    run();
    // The 31 daily searches share one lookup: the extracted copy is kept for the run.
    EXPECT_EQ(views->archiveLookups(), 1);
    const QStringList volumes = shownVolumes();
    ASSERT_EQ(volumes.size(), 31);
    EXPECT_EQ(volumes.at(4), format::asprintf("%.3f", 0.005)) << "the archived record, not the live one";
    EXPECT_EQ(views->graphRows().size(), 31);
}

TEST_F(ViewerFrame, PerQuerySearchesReadALiveMemberLiveAfterAnotherFellBackToTheCopy)
{
    preparePipe(2, "type=tarvenix\n", adapter::test::identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}, {"Period", 60}}));
    for (int computer : {1, 2})
        storeDay(computer, QDate(2025, 3, 3), 1000 * computer);
    archiveMonth(databases().varpel, QStringLiteral("sutki"), QDate(2025, 3, 1), archiveFolder());
    // This has to come after the month is archived; stored before, it would go into the archive as
    // well and the live table would hold nothing to tell the modes apart.
    storeDay(2, QDate(2025, 3, 3), 7000); // pipe 21 is still live, with a later value

    // PerQuery tries the live table anew in each search and finds 7.0. Remembered stays with the
    // copy once pipe 11 has fallen back to it, and gives 2.0.
    const struct {
        Fallback mode;
        QList<QVariant> pipe21;
    } cases[] = {
        {Fallback::PerQuery, {7.0}},
        {Fallback::Remembered, {2.0}}, // the copy, once pipe 11 fell back
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        // A new harness for each mode, so that the count of lookups starts at zero and no copy is
        // remembered from the mode before.
        ViewHarness harness(homePath());
        ArchiveFallback fallback(harness.search, QDate(2025, 3, 1));
        const auto volumes = [&](int pipe) {
            tables::Query rows = fallback.find(QStringLiteral("sutki"),
                                               FilterPipeDates(pipe, QDate(2025, 3, 1), QDate(2025, 4, 1)), c.mode);
            return column(rows, "Rasx");
        };
        // Pipe 11 has to be searched first, because its fall-back is what the remembered mode
        // keeps. The third search repeats it to show that pipe 21's live result has not lost the
        // copy, still with a single lookup.
        EXPECT_EQ(volumes(11), QList<QVariant>{1.0});
        EXPECT_EQ(volumes(21), c.pipe21);
        EXPECT_EQ(volumes(11), QList<QVariant>{1.0});
        EXPECT_EQ(harness.archiveLookups(), 1);
    }
}

TEST_F(ViewerFrame, ACopyOfAnArchiveWithoutNitkaHoldsNoRowsOfACallingInPipe)
{
    storeDays(QDate(2025, 3, 1), 3);
    const QString live = databases().varpel.filePath(QStringLiteral("sutki"));
    // The statements go through the separate sqlite3 program straight to the table's file, because
    // they change its layout. A failed assertion ends just this lambda, not the test.
    const auto sqlite = [&](const QString &statement) {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {live, statement});
        ASSERT_TRUE(process.waitForFinished());
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // An archive made before the calling-in layout, then a live table that gained
    // Nitka and has nothing left of the month.
    sqlite(QStringLiteral("ALTER TABLE sutki DROP COLUMN Nitka"));
    archiveMonth(databases().varpel, QStringLiteral("sutki"), QDate(2025, 3, 1), archiveFolder());
    // The emptied table sends each search on to the copy. The live layout has Nitka again and the
    // copy does not, so a filter on it meets a table without that field.
    sqlite(QStringLiteral("DELETE FROM sutki; ALTER TABLE sutki ADD COLUMN Nitka SMALLINT"));

    const FilterBounds march{QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 4, 1), QTime(0, 0))};
    for (Fallback mode : {Fallback::Remembered, Fallback::PerQuery}) {
        SCOPED_TRACE(int(mode));
        ViewHarness harness(homePath());
        ArchiveFallback fallback(harness.search, QDate(2025, 3, 1));
        // Asked by the calling-in filter, the copy without Nitka must give no rows and not an
        // error, nor the three rows of pipe 11. The same search is repeated below, after the copy
        // has been read with success.
        EXPECT_EQ(fallback.find(QStringLiteral("sutki"), SqlFilter(1, 1, march), mode).rowCount(), 0);
        EXPECT_EQ(fallback.find(QStringLiteral("sutki"), SqlFilter(11, std::nullopt, march), mode).rowCount(), 3)
            << "a pipe of the older layout is still read from the copy";
        EXPECT_EQ(fallback.find(QStringLiteral("sutki"), SqlFilter(1, 1, march), mode).rowCount(), 0);
        EXPECT_EQ(harness.archiveLookups(), 1);
    }
}

TEST_F(ViewerFrame, ARangeOverTwoArchivedMonthsExtractsTheFirstMonthOnly)
{
    // Twenty days from 20 March reach to 8 April: 12 in March and 8 in April. Both months are then
    // archived, so the live table has no rows left for the range.
    storeDays(QDate(2025, 3, 20), 20);
    for (int month : {3, 4})
        archiveMonth(databases().varpel, QStringLiteral("sutki"), QDate(2025, month, 1), archiveFolder());
    views->checks.range = true;
    views->dialogs.range = {{at(3, 20), at(4, 9)}};
    run();
    EXPECT_EQ(views->archiveLookups(), 1);
    // The copy of March is remembered at the first search and serves the April days too, where it
    // has no rows. So 31 - 20 + 1 = 12 rows are shown of the 20 stored.
    EXPECT_EQ(views->window.result.rows.size(), 12) << "the 20th to the 31st of March";
    EXPECT_EQ(QDir(databases().arcTemp.folder()).entryList(QDir::Files).size(), 1);
}

TEST_F(ViewerFrame, TheRangeIsAskedOnceAndARefreshShowsTheCalendarMonth)
{
    storeDays(QDate(2025, 3, 1), 31);
    views->checks.range = true;
    // The end, 15 March, is not part of the period: five rows, the 10th to the 14th, and the
    // caption names the 14th as the last day.
    views->dialogs.range = {{at(3, 10), at(3, 15)}};
    run();
    EXPECT_EQ(views->dialogs.asked, 1);
    EXPECT_EQ(views->window.result.rows.size(), 5);
    EXPECT_TRUE(views->state.view.PeriodCaption.startsWith(QStringLiteral(" за период с ")))
        << views->state.view.PeriodCaption.toStdString();
    EXPECT_TRUE(views->state.view.PeriodCaption.endsWith(format::shortDateText(QDate(2025, 3, 14))));

    run();
    EXPECT_EQ(views->dialogs.asked, 1) << "the range asked before stays";
    EXPECT_EQ(views->window.result.rows.size(), 5);

    // The range box is still ticked, but a refresh neither asks nor keeps the range asked before.
    // The period goes back to the whole of March, with its 31 rows.
    views->state.view.RefreshRunning = true;
    run();
    EXPECT_EQ(views->dialogs.asked, 1);
    EXPECT_EQ(views->window.result.rows.size(), 31);
    EXPECT_EQ(views->state.view.PeriodStart, at(3, 1));
    EXPECT_EQ(views->state.view.PeriodCaption, QStringLiteral(" за  март"));
}

TEST_F(ViewerFrame, TheRunEndsInTheListTheGraphOrNeither)
{
    storeDays(QDate(2025, 3, 1), 2);
    // Filling a report hides the list whether or not the graph is open. Filling a certificate
    // hides the list too, but gives way to an open graph. The case with both fillings at once is
    // not covered.
    const struct {
        bool graph, reportFilling, certificate;
        ViewEnd end;
    } cases[] = {
        {false, false, false, ViewEnd::ListShown},    {true, false, false, ViewEnd::GraphRedrawn},
        {false, true, false, ViewEnd::ListHidden},    {true, true, false, ViewEnd::ListHidden},
        {false, false, true, ViewEnd::ListHidden},    {true, false, true, ViewEnd::GraphRedrawn},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.graph << c.reportFilling << c.certificate);
        views->window.graph = c.graph;
        views->state.reports.ReportFilling = c.reportFilling;
        views->state.reports.CertificateFill = c.certificate;
        run();
        EXPECT_EQ(views->window.end, c.end);
    }
}

TEST_F(ViewerFrame, ObjectModeGivesEveryDayARowAndZeroWithoutMemberRecords)
{
    // Makes pipe 21, run 1 of computer 2, the second member of the object; pipe 11 comes with the
    // fixture.
    preparePipe(2, "type=tarvenix\n", adapter::test::identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}, {"Period", 60}}));
    storeDay(1, QDate(2025, 3, 1), 1000);
    storeDay(2, QDate(2025, 3, 1), 2000);
    storeDay(1, QDate(2025, 3, 3), 3000);
    ViewerState &state = views->state;
    // A day's value is the coefficient times the weighted sum of the members. On the 1st that is 2
    // × (1.0 × 1.0 + 0.5 × 2.0) = 4.0. On the 3rd pipe 11 alone has a record: 2 × 3.0 = 6.0. The
    // total is 10.0.
    TNodeRec object{.coefficient = 2.0, .name = QStringLiteral("КС-1"), .members = {{11, 1.0}, {21, 0.5}}};
    state.pipe.nodes = NodeTable({TreeNode{0, QStringLiteral("КС-1"), object}});
    state.pipe.CurNodeIndex = 0;
    state.pipe.ObjectSelected = true;
    state.context.QuantityWord = QStringLiteral("Объем");
    state.context.VolumeUnitText = QStringLiteral("тыс.м3");
    views->work.Creat('s');
    views->objectReportLines = TableRef{databases().work, QStringLiteral("StrAV")};

    run([](ViewRun &run) { run.objectDays(run.texts().TxtDaily, {QStringLiteral("sutki")}, QStringLiteral("\t")); });
    const ViewResult &shown = views->window.result;
    // Rows 0 to 30 are the days of March, with or without records. Three closing rows follow, with
    // the total at 32 and a separator at 33.
    ASSERT_EQ(shown.rows.size(), 31 + 3);
    EXPECT_EQ(shown.rows.at(0).cells, QStringList{format::asprintf("%10.3f", 2 * (1.0 + 0.5 * 2.0))});
    EXPECT_EQ(shown.rows.at(1), (ViewRow{format::shortDateText(QDate(2025, 3, 2)), {QStringLiteral("     0.000")}}));
    EXPECT_EQ(shown.rows.at(2).cells, QStringList{format::asprintf("%10.3f", 6.0)});
    const QString total = format::asprintf("%10.3f", 10.0);
    EXPECT_EQ(shown.rows.at(32), (ViewRow{QStringLiteral("Всего "), {total, QStringLiteral(" (тыс.м3)")}}));
    EXPECT_EQ(shown.rows.at(33), (ViewRow{QStringLiteral("-------"), {QStringLiteral("-------")}}));
    EXPECT_EQ(shown.Label1, QStringLiteral(" Суточные данные  за  март по КС-1"));
    EXPECT_EQ(state.reports.ObjectReportTitle, shown.Label1);
    EXPECT_EQ(state.reports.ReportVolTotal, 10.0);
    EXPECT_EQ(state.reports.ObjVolTotal, 0.0) << "reset by the object report's total line";
    // The graph gets the 31 days alone, without the three closing rows of the list.
    EXPECT_EQ(views->graphRows().size(), 31);

    tables::Table lines = databases().work.open(QStringLiteral("StrAV"));
    QStringList written;
    for (bool more = lines.first(); more; more = lines.next())
        written.append(lines.field("Stroka").asString());
    // The separators are cut to the width of the table's field.
    const QString separator(100, QLatin1Char('-'));
    // The width is taken from the table itself, so the comparison holds for whatever length the
    // field Stroka has, up to the 100 dashes prepared above.
    const qsizetype width = lines.field("Stroka").def().size;
    EXPECT_EQ(written, (QStringList{separator.left(width),
                                    QStringLiteral("\tВсего \t\t") + total + QStringLiteral(" (тыс.м3)"),
                                    separator.left(width)}));
}

TEST_F(ViewerFrame, AWorkTableThatCannotBeEmptiedIsMadeAnewWithoutItsOldRows)
{
    // The first run creates the work table and leaves three rows in it, which the next run has to
    // get rid of.
    storeDays(QDate(2025, 3, 1), 3);
    run();
    ASSERT_EQ(views->graphRows().size(), 3);
    // A table that refuses to lose its rows.
    QProcess sqlite;
    // The trigger is stored in the table's own file and aborts a DELETE, so the next run cannot
    // empty the table by deleting its rows and has to replace it, trigger included.
    sqlite.start(QStringLiteral("sqlite3"),
                 {sgraf(), QStringLiteral("CREATE TRIGGER kept BEFORE DELETE ON Sgraf BEGIN SELECT RAISE(ABORT, 'kept'); END;")});
    ASSERT_TRUE(sqlite.waitForFinished());
    databases().varpel.remove(QStringLiteral("sutki"));
    storeDays(QDate(2025, 3, 10), 2);
    run();
    EXPECT_EQ(views->window.failures, QStringList{});
    // Two days are stored for the second run. Five rows would mean that the three old ones
    // survived.
    EXPECT_EQ(views->graphRows().size(), 2) << "only the rows of this run";
}

// Locks first the work table the run writes, then the live table it reads. In both cases the run
// must end in "failed" without "ended", and with one message.
TEST_F(ViewerFrame, ADatabaseErrorStopsTheRunAndIsToldOnce)
{
    storeDays(QDate(2025, 3, 1), 3);
    run();
    const QStringList graph = views->graphRows();
    viewerIdle(views->databases);
    {
        // The holder keeps its lock until the end of the block. It has to be gone before graphRows
        // reads the same file below.
        const WriterElsewhere holder(sgraf());
        views->window.calls.clear();
        run();
        EXPECT_EQ(views->window.calls, (QStringList{QStringLiteral("started"), QStringLiteral("failed")}))
            << "the work table is held: told when the run writes it";
    }
    // The failed run must leave the graph rows of the run before as they were.
    EXPECT_EQ(views->graphRows(), graph);
    viewerIdle(views->databases);
    {
        // The run just reads this table, so the holder takes an exclusive lock to keep readers out
        // too; for the work table the default lock was enough to stop a write.
        const WriterElsewhere holder(databases().varpel.filePath(QStringLiteral("sutki")), WriterElsewhere::Lock::Exclusive);
        views->window.calls.clear();
        run();
        EXPECT_EQ(views->window.calls, (QStringList{QStringLiteral("started"), QStringLiteral("failed")}))
            << "the live table is held";
    }
    // One entry for each of the two failed runs: the error is not told again by the searches that
    // would have followed.
    ASSERT_EQ(views->window.failures.size(), 2);
    EXPECT_TRUE(views->window.failures.at(1).startsWith(QStringLiteral("Ошибка базы данных: ")));
}

// Another program puts another file in place of the live table between two searches
// of one run (a reserve copy put back by hand): the second search reads the table
// there now, not the file the viewer held for the first.
TEST_F(ViewerFrame, ALiveTableReplacedBetweenTwoSearchesOfOneRunIsReadAnew)
{
    storeDays(QDate(2025, 3, 1), 3);
    QTemporaryDir elsewhere;
    tables::Options plain;
    plain.passwords = {kPassword};
    const tables::Database copies(elsewhere.path(), plain);
    // The copy is taken while the table has three days. Two more are stored afterwards, so the
    // counts 3 and 5 tell the two files apart.
    databases().varpel.copy(QStringLiteral("sutki"), copies, QStringLiteral("sutki"));
    storeDays(QDate(2025, 3, 4), 2);
    const QString live = databases().varpel.filePath(QStringLiteral("sutki"));
    // The -wal and -shm files are found by the table's name, not by its content, so those left of
    // the old file would be taken for the new one's. They go before the rename. The rename puts
    // the copy in place in one step, and needs both folders on the same file system.
    const auto putCopyInPlace = [&] {
        // With the old file's log and index, as the table layer replaces a file.
        for (const char *companion : {"-wal", "-shm"})
            QFile::remove(live + QLatin1String(companion));
        ASSERT_EQ(std::rename(QFile::encodeName(copies.filePath(QStringLiteral("sutki"))).constData(),
                              QFile::encodeName(live).constData()),
                  0);
    };
    QList<int> found;
    run([&](ViewRun &run) {
        const SqlFilter month = FilterPipeDays(11, QDate(2025, 3, 1), QDate(2025, 4, 1), run.dayTimes());
        for (int search = 0; search < 2; ++search) {
            tables::Query rows = run.search(QStringLiteral("sutki"), month);
            int count = 0;
            for (bool more = rows.first(); more; more = rows.next())
                ++count;
            found.append(count);
            // The swap comes after the first search has been counted to its end, but while its
            // query is still open, so the viewer may well hold the old file at that moment.
            if (search == 0)
                putCopyInPlace();
        }
    });
    EXPECT_EQ(views->window.failures, QStringList{});
    // Five rows from the file there at first, then three from the copy. Another 5 would mean that
    // the second search read the old file.
    EXPECT_EQ(found, QList<int>({5, 3}));
}

TEST_F(ViewerFrame, ARefreshWhileTheViewWaitsInItsDialogRunsItOnceAfterwards)
{
    storeDays(QDate(2025, 3, 1), 31);
    ViewRoutines routines;
    int runs = 0;
    // The counter goes up before dailyView asks for its range, so the dialog opens with `runs` at
    // 1, and a view started inside it would be counted at once.
    registerView(routines, views->services, QString::fromLatin1(routine::sytki),
                 [](const ViewerState &) { return ViewSpec{'d', QStringLiteral("sutki"), true}; },
                 [&runs](ViewRun &run) {
                     ++runs;
                     dailyView(run);
                 });
    ViewRunner runner(views->state, routines, RefreshWindow{});
    views->checks.range = true;
    views->dialogs.range = {{at(3, 10), at(3, 15)}};
    views->dialogs.whileOpen = [&] {
        EXPECT_EQ(runs, 1);
        runner.WM_DATA_STORED(1u * 256u + 'd', 1u);
        runner.WM_DATA_STORED(1u * 256u + 'd', 1u);
        EXPECT_EQ(runs, 1) << "no second view inside the first";
    };
    runner.runView(QString::fromLatin1(routine::sytki));
    // The two messages lead to one further run, made after the first has finished. Being a refresh
    // it does not ask for the range, so the dialog was opened once.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(views->window.calls.count(QStringLiteral("ended")), 2);
    EXPECT_EQ(views->dialogs.asked, 1);
}

} // namespace
} // namespace qm::viewer::test
