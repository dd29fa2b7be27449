// The hourly, operative and cycle views over rows the adapter's decoders stored:
// the layouts as the golden files show them, the day and month layouts with their
// totals, the summed operative hours, the marks, one unit per row's decoder, the
// period totals the reports read, computers that call in, and objects.
#include "viewer/views/tests/hourlysupport.h"
#include "viewer/views/tests/worktablerows.h"

namespace qm::viewer::test {
namespace {

// Three hours of 10 March from 09:00 with the volumes 1500, 2500 and 3000 m3.
std::vector<HourValues> threeHours(int minutes = 60)
{
    return {
        {.start = marchAt(10, 9), .minutes = minutes, .volume = 1500, .dp = 2.5, .pressure = 3.25, .temperature = 10.5,
         .density = 0.75},
        {.start = marchAt(10, 10), .minutes = minutes, .volume = 2500, .dp = 3, .pressure = 3.5, .temperature = 11,
         .density = 0.5},
        {.start = marchAt(10, 11), .minutes = minutes, .volume = 3000, .dp = 3.5, .pressure = 3.75, .temperature = 11.5,
         .density = 0.25},
    };
}

class ViewerHourly : public HourlyViewTest {};

TEST_F(ViewerHourly, LayoutsAsTheGoldenFilesShowThem)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    storeRecords(kFirmware45, 'r', "Rour45", threeHours());
    std::vector<HourValues> cycles = threeHours(30);
    for (HourValues &cycle : cycles)
        cycle.density = 0; // the Cosvari records hold none
    storeRecords(kCosvari, 'k', "hourCVN", cycles);
    const struct {
        const char *name;
        int computer;
        char kind;
        std::function<void(ViewerState &)> layout;
    } cases[] = {
        {"hourly_orifice_thousands", kFirmware30, 'r', [](ViewerState &) {}},
        {"hourly_counter_density_m3", kFirmware45, 'r',
         [](ViewerState &s) {
             s.context.MeterKind = 1;
             s.context.DpFlowmeter = false;
             s.context.DensityInputPresent = true;
             s.settings.ShowInM3 = true;
             s.context.VolumeUnitText = QStringLiteral("м3");
         }},
        {"hourly_mass_density4", kFirmware45, 'r',
         [](ViewerState &s) {
             s.context.DensityInput = 4;
             s.context.DensityInputPresent = true;
             s.context.VolumeUnitText = QStringLiteral("т");
             s.context.DpUnitText = QStringLiteral("т/ч");
         }},
        {"hourly_cosvari_columns", kCosvari, 'k',
         [this](ViewerState &s) {
             s.settings.ICsOption = true;
             views->dialogs.range = {{marchAt(10, 9), marchAt(10, 12)}};
         }},
    };
    for (const auto &c : cases) {
        selectPipe(c.computer);
        c.layout(views->state);
        EXPECT_EQ(renderText(runKind(c.kind)), golden(QLatin1String(c.name))) << c.name;
    }
}

// Rows of 1000, 2000, 3000 and 4000 m3 on the first three days of March, each
// day's rows from 09:00, the contract hour.
std::vector<HourValues> threeDays()
{
    std::vector<HourValues> rows;
    const struct {
        QDateTime start;
        float volume;
    } hours[] = {{marchAt(1, 9), 1000}, {marchAt(1, 10), 2000}, {marchAt(2, 9), 3000}, {marchAt(3, 9), 4000}};
    for (const auto &h : hours)
        rows.push_back({.start = h.start, .volume = h.volume, .dp = 1, .pressure = 2, .temperature = 5});
    return rows;
}

TEST_F(ViewerHourly, MonthLayoutWithDayFootersTotalsAndTheObjectReportLines)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeDays());
    selectPipe(kFirmware30);
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    views->work.Creat('s');
    views->objectReportLines = TableRef{databases().work, QStringLiteral("StrAV")};
    EXPECT_EQ(renderText(runKind('r')), golden(QStringLiteral("hourly_month_three_days")));

    QStringList lines;
    tables::Table written = databases().work.open(QStringLiteral("StrAV"));
    for (bool more = written.first(); more; more = written.next()) {
        if (!written.field("Stroka").asString().startsWith(QLatin1Char('-')))
            lines.append(written.field("Stroka").asString());
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("за сутки\t   3.000"), QStringLiteral("за сутки\t   3.000"), QString()}));
    // The day groups as the report forms read them.
    EXPECT_EQ(sqliteRows(databases().work, "Sgraf", "Dat, Rasx, Stroka"),
              (QStringList{"2025-03-01 09:00:00.000|1.0|0", "2025-03-01 10:00:00.000|2.0|0",
                           "2025-03-02 09:00:00.000|3.0|1", "2025-03-03 09:00:00.000|4.0|2"}));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 10.0);
    EXPECT_TRUE(views->state.periodSums.HourRowsFound);
}

// A counter of firmware 45 in thousands: its daily records (Sytki45, m3) give the
// period totals, the hourly ones (Rour45, m3) the list's.
TEST_F(ViewerHourly, PeriodTotalsAfterADayRunAndAMonthRun)
{
    storeRecords(kFirmware45, 'r', "Rour45",
                 {threeHours()[0], threeHours()[1], threeHours()[2], {.start = marchAt(11, 9), .volume = 1000, .dp = 1}});
    storeDaily(kFirmware45, "Sytki45",
               {{.start = marchAt(10, 9), .volume = 12000, .work = 15000, .qsu = 500, .qru = 700, .counter = 1234.5},
                {.start = marchAt(11, 9), .volume = 8000, .work = 5000, .qsu = 100, .qru = 300, .counter = 2000}});
    const struct {
        const char *name;
        bool dayMode;
        double volume, work, std, workPeriod, qsu, qru, counter;
        QDateTime periodEnd;
    } cases[] = {
        // 1.5 + 2.5 + 3 thousand; the working volumes 2.5, 3 and 3.5 m3 in thousands.
        {"day", true, 7.0, 0.009, 12.0, 15.0, 0.5, 0.7, 1234.5, marchAt(11, 9)},
        {"month", false, 8.0, 0.010, 20.0, 20.0, 0.6, 1.0, 2000, QDateTime(QDate(2025, 4, 1), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        selectPipe(kFirmware45);
        ViewerState &state = views->state;
        state.context.MeterKind = 1;
        state.context.DpFlowmeter = false;
        state.view.DayMode = c.dayMode;
        state.view.MonthMode = !c.dayMode;
        runKind('r');
        const ReportWorkState &reports = state.reports;
        const PeriodSums &sums = state.periodSums;
        EXPECT_NEAR(reports.ReportVolTotal, c.volume, 1e-9) << c.name;
        EXPECT_NEAR(reports.ReportVolWorkTotal, c.work, 1e-9) << c.name;
        EXPECT_EQ(reports.ReportEnergyTotal, 0.0) << c.name;
        EXPECT_NEAR(sums.PeriodVolStdTotal, c.std, 1e-9) << c.name;
        EXPECT_NEAR(sums.PeriodVolWorkTotal, c.workPeriod, 1e-9) << c.name;
        EXPECT_NEAR(sums.AlarmVolStdSum, c.qsu, 1e-6) << c.name;
        EXPECT_NEAR(sums.AlarmVolWorkSum, c.qru, 1e-6) << c.name;
        EXPECT_DOUBLE_EQ(sums.EndCounterReading, c.counter) << c.name;
        EXPECT_TRUE(sums.HourRowsFound) << c.name;
        EXPECT_TRUE(state.dailyAlarms.NoDailyAlarms) << c.name << ": there is no sutavar38";
        // In day mode the daily record moves the end to the end of its gas day.
        EXPECT_EQ(state.view.PeriodEnd, c.periodEnd) << c.name;
    }
}

TEST_F(ViewerHourly, CyclesHaveNoTotalsButDayFootersAndEndAnHourAfterTheirStart)
{
    std::vector<HourValues> cycles = threeDays();
    for (HourValues &cycle : cycles)
        cycle.minutes = 5;
    storeRecords(kFirmware30, 'k', "hourCorr", cycles);
    selectPipe(kFirmware30);
    views->dialogs.range = {{marchAt(1, 9), marchAt(4, 9)}};
    const ViewResult &day = runKind('k');
    ASSERT_EQ(day.rows.size(), 4);
    EXPECT_EQ(day.rows.front().cells.mid(0, 3), (QStringList{"09:00", "10:00", "  1.0000"}))
        << "the end an hour after the start; the cycle's volume as read, in thousands";
    EXPECT_EQ(views->state.view.PeriodStart, marchAt(1, 9)) << "the range asked";

    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    const ViewResult &shown = runKind('k');
    QStringList captions;
    for (const ViewRow &row : shown.rows)
        captions.append(row.caption);
    EXPECT_EQ(captions, (QStringList{"01.03.2025", "01.03.2025", "-------", "Всего за сутки", "-------", "02.03.2025",
                                     "-------", "Всего за сутки", "-------", "03.03.2025"}));
}

TEST_F(ViewerHourly, TheCosvariLayoutSeparatesDaysOnceAndHasNoTotals)
{
    std::vector<HourValues> hours = threeDays();
    storeRecords(kCosvari, 'r', "RourCVN", hours);
    selectPipe(kCosvari);
    views->state.settings.ICsOption = true;
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    const ViewResult &shown = runKind('r');
    QStringList captions;
    for (const ViewRow &row : shown.rows)
        captions.append(row.caption);
    EXPECT_EQ(captions, (QStringList{"01.03.2025", "01.03.2025", "-------", "02.03.2025", "-------", "03.03.2025"}));
    EXPECT_EQ(shown.columns.at(3).caption, QStringLiteral("Объем"));
    EXPECT_TRUE(views->state.reports.ColNamesVolume);
}

// Without rour rows the operative records stand in, summed per hour: a group
// takes the records that start in the hour its first record ends in, so the
// record of 10:40 to 11:00 closes the hour of 10:00 and the next row starts at 11:00.
TEST_F(ViewerHourly, WithoutHourlyRowsTheOperativeOnesAreSummedPerHour)
{
    const struct {
        QDateTime start;
        int minutes;
        float volume, dp;
    } records[] = {{marchAt(10, 9), 30, 100, 1},   {marchAt(10, 9, 30), 30, 300, 3}, {marchAt(10, 10), 20, 50, 2},
                   {marchAt(10, 10, 20), 20, 150, 4}, {marchAt(10, 10, 40), 20, 200, 5}, {marchAt(10, 11), 30, 10, 6}};
    std::vector<HourValues> operative;
    for (const auto &r : records)
        operative.push_back({.start = r.start, .minutes = r.minutes, .volume = r.volume, .dp = r.dp, .pressure = 2});
    storeRecords(kFirmware30, 'h', "hourCorr", operative);
    // rour holds another pipe's rows only.
    storeRecords(kFirmware45, 'r', "Rour45", {{.start = marchAt(10, 9), .volume = 1}});
    selectPipe(kFirmware30);
    showInCubicMetres(true);
    views->checks.hourSumming = true;
    const ViewResult &shown = runKind('r');
    EXPECT_TRUE(shown.Label1.startsWith(QStringLiteral(" Почасовые данные"))) << shown.Label1.toStdString();
    EXPECT_EQ(views->state.view.CurDataKind, 'r');
    ASSERT_GE(shown.rows.size(), 4);
    EXPECT_EQ(shown.rows.at(0).cells.mid(0, 4), (QStringList{"09:00", "10:00", "   400.0", "     2.0*"}));
    EXPECT_EQ(shown.rows.at(1).cells.mid(0, 4), (QStringList{"10:00", "11:00", "   400.0", "     3.7*"}));
    EXPECT_EQ(shown.rows.at(2).cells.mid(0, 4), (QStringList{"11:00", "11:30", "    10.0", "     6.0*"}));
    EXPECT_EQ(shown.rows.at(3).caption, QStringLiteral("-------"));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 810.0);
    EXPECT_EQ(views->graphRows(), (QStringList{"2025-03-10 09:00:00.000|400.0", "2025-03-10 10:00:00.000|400.0",
                                               "2025-03-10 11:00:00.000|10.0"}));

    views->checks.hourSumming = false;
    EXPECT_TRUE(runKind('r').rows.isEmpty()) << "without N88 no operative records";
}

// One scale per row, from the decoder that stored it at the row's date.
TEST_F(ViewerHourly, EachRowInTheUnitItsDecoderStoredItIn)
{
    storeRecords(kFirmware30, 'r', "hourCorr", {{.start = marchAt(10, 9), .volume = 1234.5}});
    storeRecords(kFirmware45, 'r', "Rour45", {{.start = marchAt(10, 9), .volume = 1234.5}});
    storeRecords(kBoard26, 'r', "RourFormat3", {{.start = marchAt(10, 9), .volume = 1234.5}});
    storeRecords(kBoard26, 'h', "hourAga8", {{.start = marchAt(10, 9), .minutes = 30, .volume = 1234.5}});
    const struct {
        const char *name;
        int computer;
        char kind;
        bool counter, densityInput, summed;
    } cases[] = {
        {"firmware 30, stored in thousands", kFirmware30, 'r', false, false, false},
        {"firmware 45, stored in m3", kFirmware45, 'r', false, false, false},
        {"37 on board 26, counter", kBoard26, 'r', true, false, false},
        {"37 on board 26, orifice with density input", kBoard26, 'r', false, true, false},
        {"37 on board 26, operative", kBoard26, 'h', false, false, false},
    };
    for (const auto &c : cases) {
        selectPipe(c.computer);
        views->state.context.MeterKind = c.counter ? 1 : 0;
        views->state.context.DpFlowmeter = !c.counter;
        views->state.context.DensityInputPresent = c.densityInput;
        const ViewResult &shown = runKind(c.kind);
        ASSERT_FALSE(shown.rows.isEmpty()) << c.name;
        EXPECT_EQ(shown.rows.front().cells.at(c.counter ? 3 : 2), QStringLiteral("  1.2345")) << c.name;
        EXPECT_EQ(views->graphRows().value(0).section(QLatin1Char('|'), 1), QStringLiteral("1.2345")) << c.name;
    }
}

// Firmware 44 up to 15 March, 45 after: rows of hourCorr (thousands) and of Rour45
// (m3) in one month, shown in one unit.
TEST_F(ViewerHourly, AMonthAcrossAFirmwareChangeIsShownInOneUnit)
{
    const QVariantMap clock{{"KontrH", QTime(9, 0)}, {"Period", 60}};
    putIdent(31, adapter::test::identOf(2, 440, 5, clock));
    storeRecords(kFirmware45, 'r', "hourCorr", {{.start = marchAt(10, 9), .volume = 2000}});
    putIdent(31, adapter::test::identOf(2, 450, 5, clock));
    storeRecords(kFirmware45, 'r', "Rour45", {{.start = marchAt(20, 9), .volume = 3000}});
    ombrelText.replace("[qor3]\n", "[qor3]\noldVersPO=44\nnewcfg_year=2025\nnewcfg_month=3\nnewcfg_day=15\n");
    writeOmbrel(ombrelText);
    selectPipe(kFirmware45);
    showInCubicMetres(true);
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    runKind('r');
    EXPECT_EQ(views->graphRows(), (QStringList{"2025-03-10 09:00:00.000|2000.0", "2025-03-20 09:00:00.000|3000.0"}));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 5000.0);
}

} // namespace
} // namespace qm::viewer::test
