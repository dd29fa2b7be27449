// The monthly view over month rows that the adapter's Month and Month45 decoders
// stored: twelve months from the selected one, the begin and end times of family 2,
// the total row without records, one scale for the volume and the working volume
// in the list, the totals and Sgraf, and golden renderings of meter and orifice runs
// in m3 and in thousands.
#include "adapter/decoders/alarmsummaries.h"
#include "testsupport/regionalformats.h"
#include "viewer/views/monthly.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/viewsupport.h"

#include <QFile>

namespace qm::viewer::test {
namespace {

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The three months of the golden files: Jan, Feb (with an alarm) and Mar 2025.
std::vector<MonthRecord> firstQuarter(bool withEndTimes)
{
    // The volumes add up to 7037034 and dp to 14, the totals that the scale test expects. Each
    // volume is a whole number below 2^24, so a float holds it exactly.
    const struct {
        int month;
        float volume, dp;
    } months[] = {{1, 1234567, 1.5}, {2, 2345678, 2.5}, {3, 3456789, 10.0}};
    std::vector<MonthRecord> records;
    for (const auto &m : months) {
        const QDate first(2025, m.month, 1);
        // The flag moves the start alone, to 09:00 or midnight. The end is filled in either way
        // with 08:45 on the last day of the month: February's record ends on the 28th.
        records.push_back({.start = withEndTimes ? at(2025, m.month, 1, 9) : at(2025, m.month, 1),
                           .end = QDateTime(first.addDays(first.daysInMonth() - 1), QTime(8, 45)),
                           .volume = m.volume,
                           .dp = m.dp,
                           .pressure = 2.5,
                           .temperature = 10.0,
                           .density = 0.75,
                           .alarm = m.month == 2});
    }
    return records;
}

class ViewerMonthly : public ViewerTablesTest {
  protected:
    // A comma here, so the expected cells read "2,0" and the golden texts depend on it too.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    // Computer 2 runs firmware 30 (its months by the Month decoder), computer 3
    // firmware 45 (Month45); both of family 2 with the contract hour 09:00.
    void SetUp() override
    {
        // The base class comes first: the decoders, the twins and the home folder used below
        // belong to it.
        ViewerTablesTest::SetUp();
        adapter::registerAlarmSummaryDecoders(decoders, *twins);
        for (const auto &[computer, typDan] : {std::pair{2, 300}, {3, 450}})
            preparePipe(computer, "type=mirelda\n",
                        adapter::test::identOf(2, typDan, 5, {{"KontrH", QTime(9, 0)}, {"Period", 60}}));
        views = std::make_unique<ViewHarness>(homePath());
        views->services.pipeStorages = [this] {
            return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
        };
        // January 2025 is the default selection, which puts all three months of firstQuarter
        // inside the twelve shown. A test that needs another period sets it before run().
        views->state.view.SelYear = 2025;
        views->state.view.SelMonth = 1;
    }

    void storeMonths(int computer, const std::vector<MonthRecord> &records)
    {
        QByteArray bytes;
        // All records travel in one packet, one after the other. The record layout follows the
        // computer: Month45 for computer 3, Month for any other, in step with the firmware that
        // SetUp gave them.
        for (const MonthRecord &record : records)
            bytes += monthRecordBytes(computer == 3 ? "Month45" : "Month", record);
        ASSERT_EQ(sendPacket('p', 1, computer, bytes), adapter::PacketIntake::kStored);
    }

    // The pipe of the computer as the selection sets it: a meter run or an orifice
    // run with a density input, its volumes in m3 or in thousands.
    void selectPipe(int computer, bool meterRun, bool inM3)
    {
        ViewerState &state = views->state;
        state.pipe.CurPipeId = computer * 10 + 1;
        state.context.CurPipeIdText = QString::number(computer * 10 + 1);
        state.context.CurPipeName = QStringLiteral("Нитка %1").arg(computer);
        state.context.DeviceFamily = FamilyCode::MireldaProtocol;
        // Has to agree with the typDan in SetUp, 300 and 450, because the view takes the selection
        // from this state.
        state.context.DataVersion = computer == 3 ? 45 : 30;
        state.context.BoardModel = 5;
        state.context.MeterKind = meterRun ? 1 : 0;
        state.context.DensityInputPresent = true;
        // A divisor of 1 leaves the stored volumes as they are, so the expected numbers can be
        // taken straight from the records.
        state.context.MeterReadingDivisor = 1;
        state.context.VolumeUnitText = inM3 ? QStringLiteral("м3") : QStringLiteral("тыс.м3");
        state.settings.ShowInM3 = inM3;
    }

    const ViewResult &run()
    {
        // The spec is built anew from the state on each run, so a test may change the state
        // between two runs. The result is a reference into the window: use it before the next run.
        runView(views->services, MonthlySpec(views->state), Mesjac);
        return views->window.result;
    }

    std::unique_ptr<ViewHarness> views;
};

TEST_F(ViewerMonthly, TwelveMonthsFromTheSelectedMonthCaptionedByTheYear)
{
    std::vector<MonthRecord> records;
    // Fourteen months, February 2024 to March 2025, so that with March 2024 selected one record
    // lies before the period and one after it.
    for (int i = 0; i < 14; ++i) {
        const QDateTime start = at(2024, 2, 1, 9).addMonths(i);
        records.push_back({.start = start, .end = start.addDays(20), .volume = float(1000 * (i + 1))});
    }
    storeMonths(2, records);
    selectPipe(2, false, false);
    views->state.view.SelYear = 2024;
    views->state.view.SelMonth = 3;
    const ViewResult &shown = run();
    EXPECT_EQ(views->state.view.PeriodCaption, QStringLiteral(" за 2024 год"));
    EXPECT_EQ(views->state.view.PeriodStart, at(2024, 3, 1));
    // The end is exclusive: the record that starts on 1 March 2025 at 09:00 is left out, and the
    // twelfth row is February 2025. The caption still names the year of the selected month alone.
    EXPECT_EQ(views->state.view.PeriodEnd, at(2025, 3, 1));
    EXPECT_EQ(views->state.view.CurDataKind, 'p');
    EXPECT_EQ(views->window.reportMenus, false);
    // Twelve months, then a dashed line, the total and another dashed line.
    ASSERT_EQ(shown.rows.size(), 12 + 3);
    EXPECT_EQ(shown.rows.front().caption, QStringLiteral("01.03"));
    EXPECT_EQ(shown.rows.at(11).caption, QStringLiteral("01.02"));
    // Record i = 1 holds 2000 m3, which is 2,0 in thousands. Cells 0 and 1 are the begin and end
    // times.
    EXPECT_EQ(shown.rows.front().cells.at(2), QStringLiteral("     2,0")) << "the second month of the records";
}

TEST_F(ViewerMonthly, BeginAndEndTimesForFamilyTwoAndEmptyCellsForOthers)
{
    storeMonths(2, firstQuarter(true));
    selectPipe(2, false, true);
    EXPECT_EQ(run().rows.front().cells.mid(0, 3),
              (QStringList{QStringLiteral("09:00"), QStringLiteral("08:45"), QStringLiteral("1234567,0")}));
    // The stored rows stay the same and only the family changes. The two time cells must become
    // empty rather than disappear, or the volume would move two columns to the left.
    views->state.context.DeviceFamily = FamilyCode::Tarvenix;
    EXPECT_EQ(run().rows.front().cells.mid(0, 3), (QStringList{QString(), QString(), QStringLiteral("1234567,0")}))
        << "the volume stays under its caption";
}

TEST_F(ViewerMonthly, TheTotalRowIsThereWithoutRecords)
{
    const struct {
        bool meterRun;
        QStringList total;
    } cases[] = {
        {true, {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   0,000"), QStringLiteral("   0,000"),
                QStringLiteral(" (тыс.м3)")}},
        {false, {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   0,000"), QStringLiteral(" (тыс.м3)")}},
    };
    // Stored for pipe 31 while pipe 21 is selected, so rows that leaked in from another pipe would
    // show up as extra rows and a total other than zero.
    storeMonths(3, firstQuarter(false)); // another pipe's
    for (const auto &c : cases) {
        selectPipe(2, c.meterRun, false);
        const ViewResult &shown = run();
        ASSERT_EQ(shown.rows.size(), 3);
        // The dashed line has seven cells for both kinds of run, whereas the total row has one
        // number more for a meter run, the working volume.
        EXPECT_EQ(shown.rows.at(0).cells, QStringList(7, QStringLiteral("-------")));
        EXPECT_EQ(shown.rows.at(1), (ViewRow{QStringLiteral("Всего "), c.total}));
        EXPECT_EQ(shown.rows.at(2), shown.rows.at(0));
    }
}

TEST_F(ViewerMonthly, OneScaleInTheListTheTotalsAndTheWorkTable)
{
    storeMonths(3, firstQuarter(false));
    // In the meter run dp carries the working volume in thousands: 1.5 in the first record is 1500
    // m3. The totals are the sums over the quarter, 7037034 m3 and 14000 m3.
    const struct {
        bool inM3;
        double volume, work; // of the first month, as shown
        double volumeTotal, workTotal;
    } cases[] = {
        {true, 1234567.0, 1500.0, 7037034.0, 14000.0},
        {false, 1234.567, 1.5, 7037.034, 14.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inM3);
        selectPipe(3, true, c.inM3);
        // A leftover from an earlier run. If the view added to it, the total in thousands would be
        // 7042.034, far outside the tolerance of about 0.007.
        views->state.reports.ReportVolTotal = 5;
        views->state.reports.ReportVolWorkTotal = 0;
        const ViewResult &shown = run();
        const double listedVolume = numberIn(shown.rows.front().cells.at(3));
        const double listedWork = numberIn(shown.rows.front().cells.at(2));
        EXPECT_NEAR(listedVolume, c.volume, c.volume * 1e-6);
        // The working volume is compared more loosely than the volume, to one part in a thousand.
        EXPECT_NEAR(listedWork, c.work, c.work * 1e-3);
        EXPECT_NEAR(views->state.reports.ReportVolTotal, c.volumeTotal, c.volumeTotal * 1e-6) << "reset at the start";
        EXPECT_NEAR(views->state.reports.ReportVolWorkTotal, c.workTotal, c.workTotal * 1e-3);
        const QStringList graph = views->graphRows();
        ASSERT_EQ(graph.size(), 3);
        // Section 1 is the second field of the graph row, since sections count from zero.
        EXPECT_NEAR(graph.front().section(QLatin1Char('|'), 1, 1).toDouble(), c.volume, c.volume * 1e-6);
        tables::Table sgraf = databases().work.open(QStringLiteral("Sgraf"));
        ASSERT_TRUE(sgraf.first());
        // For a meter run Perep holds the working volume, in the same scale as the list.
        EXPECT_NEAR(sgraf.field("Perep").asDouble(), c.work, c.work * 1e-3);
    }
}

QString golden(const QString &name)
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    // A missing file is reported as a failure, and the text then comes back empty, so the
    // comparison fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST_F(ViewerMonthly, MeterAndOrificeRunsInCubicMetresAndThousandsAsTheGoldenFilesShowThem)
{
    storeMonths(2, firstQuarter(true));
    storeMonths(3, firstQuarter(false));
    const struct {
        const char *name;
        int computer;
        bool meterRun, inM3;
    } cases[] = {
        {"monthly_meter_m3", 3, true, true},
        {"monthly_meter_thousands", 3, true, false},
        {"monthly_orifice_m3", 2, false, true},
        {"monthly_orifice_thousands", 2, false, false},
    };
    // The Russian lists are the golden files; in every language nothing of them is cut.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        // Set before the run, since the view takes its texts from the state. The selection below
        // leaves the language alone.
        speak(views->state, language);
        for (const auto &c : cases) {
            selectPipe(c.computer, c.meterRun, c.inM3);
            const ViewResult &shown = run();
            SCOPED_TRACE(c.name);
            // The golden text is passed as a function so that its file is read for Russian only;
            // the other languages are just checked for cut texts.
            expectGoldenLaidOut(shown, language, [&c] { return golden(QLatin1String(c.name)); });
        }
    }
}

// Object mode by days: a Month row (from 09:00 on the first) counts on the first,
// a Month45 row (from midnight) on the gas day before it, the last of the month.
TEST_F(ViewerMonthly, AnObjectByDaysInOneScaleWithTheList)
{
    storeMonths(2, firstQuarter(true));
    storeMonths(3, firstQuarter(false));
    ViewerState &state = views->state;
    TNodeRec object;
    object.name = QStringLiteral("Объект 1");
    // Each member is a pipe with its share in the object: all of pipe 31 and half of pipe 21.
    object.members = {{31, 1.0}, {21, 0.5}};
    state.pipe.nodes = NodeTable({TreeNode{0, object.name, object}});
    // selectPipe in this fixture does not touch the flag, so object mode holds through both cases.
    state.pipe.ObjectSelected = true;
    state.context.QuantityWord = QStringLiteral("Объем");
    const struct {
        bool inM3;
        double total;
    } cases[] = {{true, 2962961.5}, {false, 2962.9615}};
    // January gets half of pipe 21's January row, 617283.5, on the 1st, and the whole of pipe 31's
    // February row, 2345678, on 31 January; together 2962961.5. Pipe 31's January row falls on 31
    // December, outside the month.
    for (const auto &c : cases) {
        selectPipe(3, true, c.inM3);
        const ViewResult &shown = run();
        if (c.inM3) {
            EXPECT_EQ(renderText(shown), golden(QStringLiteral("monthly_object_m3")));
        }
        EXPECT_NEAR(state.reports.ReportVolTotal, c.total, c.total * 1e-9);
        EXPECT_EQ(state.reports.ObjectReportTitle, shown.Label1);
        const QStringList graph = views->graphRows();
        // One point for each day of January, including the days without a row.
        ASSERT_EQ(graph.size(), 31);
        // The first day is the total less pipe 31's share, which is scaled by c.total / 2962961.5:
        // 617283.5 in m3, 617.2835 in thousands.
        EXPECT_NEAR(graph.front().section(QLatin1Char('|'), 1, 1).toDouble(), c.total - 2345678.0 * c.total / 2962961.5,
                    1e-6 * c.total);
    }
}

} // namespace
} // namespace qm::viewer::test
