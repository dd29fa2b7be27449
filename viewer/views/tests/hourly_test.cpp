// The hourly, operative and cycle views over rows the adapter's decoders stored:
// the layouts as the golden files show them, the day and month layouts with their
// totals, the summed operative hours, the marks, one unit per row's decoder, the
// period totals the reports read, computers that call in, and objects.
#include "adapter/tests/currentsupport.h"
#include "viewer/views/tests/hourlysupport.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/worktablerows.h"

#include <QtEndian>

namespace qm::viewer::test {
namespace {

// Three hours of 10 March from 09:00 with the volumes 1500, 2500 and 3000 m3.
std::vector<HourValues> threeHours(int minutes = 60)
{
    // The argument changes the length of the records and not their spacing: with 30 the starts
    // stay an hour apart and half an hour between records is uncovered. The values are exact in
    // binary floating point, so the texts expected from them do not hang on rounding.
    return {
        {.start = marchAt(10, 9), .minutes = minutes, .volume = 1500, .dp = 2.5, .pressure = 3.25, .temperature = 10.5,
         .density = 0.75},
        {.start = marchAt(10, 10), .minutes = minutes, .volume = 2500, .dp = 3, .pressure = 3.5, .temperature = 11,
         .density = 0.5},
        {.start = marchAt(10, 11), .minutes = minutes, .volume = 3000, .dp = 3.5, .pressure = 3.75, .temperature = 11.5,
         .density = 0.25},
    };
}

// Gives these tests a suite name of their own while the fixture stays the shared one.
class ViewerHourly : public HourlyViewTest {};

// Runs each stored set of rows under its own layout in three languages. The three stores fill
// different computers, so the cases share one database, and two cases show the same firmware 45
// rows in different units.
TEST_F(ViewerHourly, LayoutsAsTheGoldenFilesShowThem)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    storeRecords(kFirmware45, 'r', "Rour45", threeHours());
    std::vector<HourValues> cycles = threeHours(30);
    for (HourValues &cycle : cycles)
        cycle.density = 0; // the Cosvari records hold none
    storeRecords(kCosvari, 'k', "hourCVN", cycles);
    // Each case pairs a golden file with a computer, a data kind and the changes its layout makes
    // to the viewer state.
    const struct {
        const char *name;
        int computer;
        char kind;
        std::function<void(ViewerState &)> layout;
    } cases[] = {
        {"hourly_orifice_thousands", kFirmware30, 'r', [](ViewerState &) {}},
        {"hourly_counter_density_m3", kFirmware45, 'r',
         [](ViewerState &s) {
             // A counter pipe is set up in these tests by this pair together: meter kind 1 and no
             // differential pressure flowmeter.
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
             // Answers the cycle view's question for a period. The end at 12:00 takes in the last
             // cycle, which starts at 11:00 and lasts until 11:30.
             views->dialogs.range = {{marchAt(10, 9), marchAt(10, 12)}};
         }},
    };
    // The Russian lists are the golden files; in every language nothing of them is cut.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        for (const auto &c : cases) {
            selectPipe(c.computer);
            // The layout is applied to the state of the pipe just selected, so it has to follow
            // the selection and come before the run.
            c.layout(views->state);
            const ViewResult &shown = runKind(c.kind);
            SCOPED_TRACE(c.name);
            // The golden text is handed over as a callable, so the file is read when the helper
            // asks for it and not for every language beforehand.
            expectGoldenLaidOut(shown, language, [this, &c] { return golden(QLatin1String(c.name)); });
        }
    }
}

// Rows of 1000, 2000, 3000 and 4000 m3 on the first three days of March, each
// day's rows from 09:00, the contract hour.
std::vector<HourValues> threeDays()
{
    std::vector<HourValues> rows;
    // The first day has two rows and the other two have one, so the day sums are 3000, 3000 and
    // 4000 m3 and the month's is 10000.
    const struct {
        QDateTime start;
        float volume;
    } hours[] = {{marchAt(1, 9), 1000}, {marchAt(1, 10), 2000}, {marchAt(2, 9), 3000}, {marchAt(3, 9), 4000}};
    for (const auto &h : hours)
        rows.push_back({.start = h.start, .volume = h.volume, .dp = 1, .pressure = 2, .temperature = 5});
    return rows;
}

// Checks one month run at four places: the rendered list, the report lines in StrAV, the rows in
// Sgraf and the totals left in the state.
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
        // Separator lines start with a dash and are passed over, so the comparison below sees the
        // texts and the empty line.
        if (!written.field("Stroka").asString().startsWith(QLatin1Char('-')))
            lines.append(written.field("Stroka").asString());
    }
    // The first day adds 1.000 and 2.000, the second has a single row of 3.000, so both lines read
    // the same. The third day's 4.000 is not among these lines; an empty one comes last.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("за сутки\t   3.000"), QStringLiteral("за сутки\t   3.000"), QString()}));
    // The day groups as the report forms read them.
    EXPECT_EQ(sqliteRows(databases().work, "Sgraf", "Dat, Rasx, Stroka"),
              (QStringList{"2025-03-01 09:00:00.000|1.0|0", "2025-03-01 10:00:00.000|2.0|0",
                           "2025-03-02 09:00:00.000|3.0|1", "2025-03-03 09:00:00.000|4.0|2"}));
    // In thousands: 1 + 2 + 3 + 4. Stroka in the rows above numbers the days from 0, so the two
    // rows of 1 March share a 0.
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 10.0);
    EXPECT_TRUE(views->state.periodSums.HourRowsFound);
}

// A counter of firmware 45 in thousands: its daily records (Sytki45, m3) give the
// period totals, the hourly ones (Rour45, m3) the list's.
TEST_F(ViewerHourly, PeriodTotalsAfterADayRunAndAMonthRun)
{
    // The fourth row lies in the next gas day. The day run leaves it out, and the month run adds
    // its 1.0 thousand and its working volume of 1 m3, which takes the totals from 7.0 to 8.0 and
    // from 0.009 to 0.010.
    storeRecords(kFirmware45, 'r', "Rour45",
                 {threeHours()[0], threeHours()[1], threeHours()[2], {.start = marchAt(11, 9), .volume = 1000, .dp = 1}});
    // The month adds the two records up: 12 + 8, 15 + 5, 0.5 + 0.1 and 0.7 + 0.3 thousand. The
    // counter reading is not summed but taken from the later record, 2000.
    storeDaily(kFirmware45, "Sytki45",
               {{.start = marchAt(10, 9), .volume = 12000, .work = 15000, .qsu = 500, .qru = 700, .counter = 1234.5},
                {.start = marchAt(11, 9), .volume = 8000, .work = 5000, .qsu = 100, .qru = 300, .counter = 2000}});
    // The first four numbers are two pairs that must not be confused: the list's totals from the
    // hourly rows, then the period's totals from the daily records. They differ on purpose of the
    // data, 7.0 against 12.0 in day mode.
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
        // The pipe is selected anew for each case, and the meter fields and the mode are set after
        // that, before the run reads them.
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

// Runs the same four cycles twice, in day mode without any footer and in month mode with one
// between days.
TEST_F(ViewerHourly, CyclesHaveNoTotalsButDayFootersAndEndAnHourAfterTheirStart)
{
    std::vector<HourValues> cycles = threeDays();
    // With a length of 5 minutes, the end shown for the 09:00 row, 10:00, cannot come from the
    // record's length.
    for (HourValues &cycle : cycles)
        cycle.minutes = 5;
    storeRecords(kFirmware30, 'k', "hourCorr", cycles);
    selectPipe(kFirmware30);
    // The period ends at 09:00 on 4 March, so it covers the gas days of all four rows.
    views->dialogs.range = {{marchAt(1, 9), marchAt(4, 9)}};
    const ViewResult &day = runKind('k');
    // Exactly the four stored cycles: a footer or a total would add rows. The assertion also
    // guards the access to the first row below.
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
    // A footer closes a day when the next one begins. That gives two of them for three days, and
    // the list ends with the row of 3 March, without a footer or a period total.
    EXPECT_EQ(captions, (QStringList{"01.03.2025", "01.03.2025", "-------", "Всего за сутки", "-------", "02.03.2025",
                                     "-------", "Всего за сутки", "-------", "03.03.2025"}));
}

TEST_F(ViewerHourly, TheCosvariLayoutSeparatesDaysOnceAndHasNoTotals)
{
    std::vector<HourValues> hours = threeDays();
    storeRecords(kCosvari, 'r', "RourCVN", hours);
    selectPipe(kCosvari);
    // The option is set after the pipe is selected and stays on for the second half of the test,
    // where a pipe of another family is shown.
    views->state.settings.ICsOption = true;
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    const ViewResult &shown = runKind('r');
    QStringList captions;
    for (const ViewRow &row : shown.rows)
        captions.append(row.caption);
    // One separator stands between two days, where the cycle list has a footer between two
    // separators.
    EXPECT_EQ(captions, (QStringList{"01.03.2025", "01.03.2025", "-------", "02.03.2025", "-------", "03.03.2025"}));
    // Column 0 holds the row's caption, so this is the third cell of a row.
    EXPECT_EQ(shown.columns.at(3).caption, QStringLiteral("Объем"));
    EXPECT_TRUE(views->state.reports.ColNamesVolume);

    // The option lays out the Cosvari family alone in the operator's own columns,
    // whose volume may be left out: every other pipe keeps its own columns, and with
    // them the totals that its printed report carries too.
    storeRecords(kFirmware30, 'r', "hourCorr", hours);
    selectPipe(kFirmware30);
    // The mode is set again after the new selection, so that both pipes are compared in the month
    // layout.
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    captions.clear();
    for (const ViewRow &row : runKind('r').rows)
        captions.append(row.caption);
    // The hourly list closes the last day too, so three days give three footers, one more than the
    // cycles of the same days.
    EXPECT_EQ(captions.count(QStringLiteral("Всего за сутки")), 3) << captions.join(u'|').toStdString();
}

// Without rour rows the operative records stand in, summed per hour: a group
// takes the records that start in the hour its first record ends in, so the
// record of 10:40 to 11:00 closes the hour of 10:00 and the next row starts at 11:00.
TEST_F(ViewerHourly, WithoutHourlyRowsTheOperativeOnesAreSummedPerHour)
{
    // The lengths within an hour are equal, so a plain mean and one weighted by time agree. The
    // hour of 9 gives 100 + 300 and (1 + 3) / 2 = 2.0, the hour of 10 gives 50 + 150 + 200 and (2
    // + 4 + 5) / 3, shown as 3.7.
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
    selectPipe(kFirmware30);
    showInCubicMetres(true);
    views->checks.hourSumming = true;
    // The fall-back must depend on whether the pipe has hourly rows, not on whether the table
    // exists. The second pass therefore creates rour with a row of another computer and expects
    // the same list.
    for (const bool rourMade : {false, true}) {
        SCOPED_TRACE(rourMade ? "rour holds another pipe's rows only" : "no rour at all");
        if (rourMade)
            storeRecords(kFirmware45, 'r', "Rour45", {{.start = marchAt(10, 9), .volume = 1}});
        // Confirms the premise of the pass before the view is run, as both passes expect the same
        // result and could not show a mix-up.
        ASSERT_EQ(views->services.varpel.exists(QStringLiteral("rour")), rourMade);
        const ViewResult &shown = runKind('r');
        EXPECT_TRUE(shown.Label1.startsWith(QStringLiteral(" Почасовые данные"))) << shown.Label1.toStdString();
        // The rows come from operative records, yet the view keeps the hourly kind and title.
        EXPECT_EQ(views->state.view.CurDataKind, 'r');
        ASSERT_GE(shown.rows.size(), 4);
        EXPECT_EQ(shown.rows.at(0).cells.mid(0, 4), (QStringList{"09:00", "10:00", "   400.0", "     2.0*"}));
        EXPECT_EQ(shown.rows.at(1).cells.mid(0, 4), (QStringList{"10:00", "11:00", "   400.0", "     3.7*"}));
        // The last group holds a single record, so the row ends where that record does, at 11:30,
        // and not at the full hour.
        EXPECT_EQ(shown.rows.at(2).cells.mid(0, 4), (QStringList{"11:00", "11:30", "    10.0", "     6.0*"}));
        EXPECT_EQ(shown.rows.at(3).caption, QStringLiteral("-------"));
        // 400 + 400 + 10 m3. The graph gets the summed hours as well, not the six records.
        EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 810.0);
        EXPECT_EQ(views->graphRows(), (QStringList{"2025-03-10 09:00:00.000|400.0", "2025-03-10 10:00:00.000|400.0",
                                                   "2025-03-10 11:00:00.000|10.0"}));
    }

    views->checks.hourSumming = false;
    EXPECT_TRUE(runKind('r').rows.isEmpty()) << "without N88 no operative records";
}

// One scale per row, from the decoder that stored it at the row's date.
TEST_F(ViewerHourly, EachRowInTheUnitItsDecoderStoredItIn)
{
    // The same 1234.5 m3 goes through four decoders. Whatever unit each one stores it in, the list
    // and the graph must come out at 1.2345 thousand; a scale applied wrongly would be off by a
    // factor of 1000.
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
        // One stored hourly row of board 26 is read both as a counter's and as an orifice's, so
        // the meter is set here and is not part of the stored data.
        views->state.context.MeterKind = c.counter ? 1 : 0;
        views->state.context.DpFlowmeter = !c.counter;
        views->state.context.DensityInputPresent = c.densityInput;
        const ViewResult &shown = runKind(c.kind);
        ASSERT_FALSE(shown.rows.isEmpty()) << c.name;
        // A counter's list has one more cell in front of the volume, which moves it from index 2
        // to 3.
        EXPECT_EQ(shown.rows.front().cells.at(c.counter ? 3 : 2), QStringLiteral("  1.2345")) << c.name;
        // Takes the volume after the date. With no graph rows the value is an empty string, so the
        // check fails without reading past the list.
        EXPECT_EQ(views->graphRows().value(0).section(QLatin1Char('|'), 1), QStringLiteral("1.2345")) << c.name;
    }
}

// Firmware 44 up to 15 March, 45 after: rows of hourCorr (thousands) and of Rour45
// (m3) in one month, shown in one unit.
TEST_F(ViewerHourly, AMonthAcrossAFirmwareChangeIsShownInOneUnit)
{
    const QVariantMap clock{{"KontrH", QTime(9, 0)}, {"Period", 60}};
    // The order matters: the first row is stored while the computer identifies itself as 440, then
    // the identification is replaced and the second row is stored under 450.
    putIdent(31, adapter::test::identOf(2, 440, 5, clock));
    storeRecords(kFirmware45, 'r', "hourCorr", {{.start = marchAt(10, 9), .volume = 2000}});
    putIdent(31, adapter::test::identOf(2, 450, 5, clock));
    storeRecords(kFirmware45, 'r', "Rour45", {{.start = marchAt(20, 9), .volume = 3000}});
    // The keys go directly under the section's header. The change date of 15 March lies between
    // the two rows, so each is read by the firmware that was in force on its own date.
    ombrelText.replace("[qor3]\n", "[qor3]\noldVersPO=44\nnewcfg_year=2025\nnewcfg_month=3\nnewcfg_day=15\n");
    writeOmbrel(ombrelText);
    selectPipe(kFirmware45);
    showInCubicMetres(true);
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    runKind('r');
    EXPECT_EQ(views->graphRows(), (QStringList{"2025-03-10 09:00:00.000|2000.0", "2025-03-20 09:00:00.000|3000.0"}));
    // 2000 + 3000 m3. With one scale for the whole month, one of the rows would be off by a factor
    // of 1000.
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 5000.0);
}

// Makes an object of the pipes with the keys 21 and 31 the current node. The table holds this one
// node, so the index is 0. Call it after selectPipe, as the tests here do, so that the selection
// does not come later than the object.
void selectObject(ViewerState &state)
{
    TNodeRec object;
    object.name = QStringLiteral("Объект 1");
    object.members = {{21, 1.0}, {31, 1.0}};
    state.pipe.nodes = NodeTable({TreeNode{0, object.name, object}});
    state.pipe.CurNodeIndex = 0;
    state.pipe.ObjectSelected = true;
}

// Members of firmware 30 (hourCorr, thousands) and 45 (Rour45, m3), the first with
// rows at 09:00 on both days.
TEST_F(ViewerHourly, AnObjectSumsItsMembersPerHourOverTwoGasDays)
{
    // The hours are chosen so that both members meet at 09:00 and one stands alone at 10:00: 1 +
    // 0.5 and 2 on the first day, 3 + 1.5 and 0.25 on the second, 8.25 thousand in all.
    storeRecords(kFirmware30, 'r', "hourCorr",
                 {{.start = marchAt(10, 9), .volume = 1000}, {.start = marchAt(10, 10), .volume = 2000},
                  {.start = marchAt(11, 9), .volume = 3000}});
    storeRecords(kFirmware45, 'r', "Rour45",
                 {{.start = marchAt(10, 9), .volume = 500}, {.start = marchAt(11, 9), .volume = 1500},
                  {.start = marchAt(11, 10), .volume = 250}});
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    selectObject(state);
    views->checks.range = true;
    // From contract hour to contract hour, two gas days. The range must be set before the run,
    // which asks for it.
    views->dialogs.range = {{marchAt(10, 9), marchAt(12, 9)}};
    // A copy from before the run, to show afterwards that reading the members did not change the
    // selected pipe.
    const QString selectedPipe = state.context.CurPipeIdText;

    // The rendered text is kept, as the cycle run at the end is compared with it.
    const QString shown = renderText(runKind('r'));
    EXPECT_EQ(shown, golden(QStringLiteral("hourly_object_two_days")));
    EXPECT_EQ(state.context.CurPipeIdText, selectedPipe) << "the members are read by keys of their own";
    EXPECT_EQ(state.reports.ObjectReportTitle, views->window.result.Label1);
    EXPECT_DOUBLE_EQ(state.reports.ReportVolTotal, 8.25);
    // Stroka separates the days here too: 0 for the two hours of 10 March and 1 for those of 11
    // March.
    EXPECT_EQ(sqliteRows(databases().work, "SObj", "Dat, Rasx, Stroka"),
              (QStringList{"2025-03-10 09:00:00.000|1.5|0", "2025-03-10 10:00:00.000|2.0|0",
                           "2025-03-11 09:00:00.000|4.5|1", "2025-03-11 10:00:00.000|0.25|1"}));
    EXPECT_EQ(views->graphRows().size(), 4);

    // The cycle command on an object lists the same hourly sums, captioned hourly.
    EXPECT_EQ(renderText(runKind('k')), shown);
}

// Both members have a record for the same half hour, one stored in thousands and one in m3. Each
// has to be converted before the addition: 1000 + 500 m3 gives one row of 1500.0.
TEST_F(ViewerHourly, AnObjectsOperativeSumsEachMemberInItsOwnUnit)
{
    storeRecords(kFirmware30, 'h', "hourCorr", {{.start = marchAt(10, 9), .minutes = 30, .volume = 1000}});
    storeRecords(kFirmware45, 'h', "hour45", {{.start = marchAt(10, 9), .minutes = 30, .volume = 500}});
    selectPipe(kFirmware30);
    showInCubicMetres(true);
    selectObject(views->state);
    const ViewResult &shown = runKind('h');
    ASSERT_FALSE(shown.rows.isEmpty());
    // An object's row ends after the volume: the whole cell list is compared, not just its start.
    EXPECT_EQ(shown.rows.front().cells, (QStringList{"09:00", "09:30", "  1500.0"}));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 1500.0);
    EXPECT_TRUE(shown.Label1.startsWith(QStringLiteral(" Оперативные данные  за 10.03.2025 по Объект 1")))
        << shown.Label1.toStdString();
}

// Run 1 and run 2 of a computer that calls in: each run's rows by its Nitka, in
// rour and sut38; hour1 has no Nitka and gives no rows, without a query error.
TEST_F(ViewerHourly, AComputerThatCallsInIsReadByItsRun)
{
    // The two runs get clearly different amounts, 1000 and 2000 against 7000, and 12000 against
    // 99000 for the day, so a row taken from the wrong run changes the result.
    storeNetworkHours(1, {{.start = marchAt(10, 9, 10), .volume = 1000}, {.start = marchAt(10, 10, 10), .volume = 2000}});
    storeNetworkHours(2, {{.start = marchAt(10, 9, 10), .volume = 7000}});
    storeNetworkDay(1, marchAt(10, 9, 5), 12000);
    storeNetworkDay(2, marchAt(10, 9, 5), 99000);
    // Puts an operative record of another computer in place, so that the operative run below meets
    // stored rows and still has to come back empty.
    storeRecords(kFirmware30, 'h', "hourCorr", {{.start = marchAt(10, 9), .minutes = 30, .volume = 1}});
    selectNetworkPipe(1);
    const ViewResult &hourly = runKind('r');
    ASSERT_EQ(hourly.rows.size(), 2 + 4 + 1) << "two hours, the totals and the hours the day lacks";
    // The record starts at 10:10 and is listed under the full hour, 10:00 to 11:00.
    EXPECT_EQ(hourly.rows.at(1).cells.mid(0, 3), (QStringList{"10:00", "11:00", "  2.0000"}));
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolStdTotal, 12.0) << "run 1's daily record";
    EXPECT_EQ(views->state.view.PeriodEnd, marchAt(11, 9));

    const ViewResult &operative = runKind('h');
    EXPECT_TRUE(operative.rows.isEmpty());
    // The earlier hourly run found rows, so the operative run has to clear the flag.
    EXPECT_FALSE(views->state.periodSums.HourRowsFound);

    // No hours were stored for run 3, so the hourly kind turns to the operative records, which
    // cannot be told apart by run and must not be listed.
    selectNetworkPipe(3);
    views->checks.hourSumming = true;
    EXPECT_TRUE(runKind('r').rows.isEmpty()) << "nor in the summed operative fall-back";
}

// A situation record of firmware 38 on 10 March 2025 from 09:30:05 to 10:45:05.
QByteArray situationRecord()
{
    QByteArray record = adapter::test::recordOf(46, {{0, "03 0A 19 09 1E 05 0A 2D 05 03"}});
    // Sets bit 1 of an eight-byte mask at offset 10. It is written in little-endian order whatever
    // the host's own order is.
    qToLittleEndian(qint64(1) << 1, record.data() + 10);
    adapter::test::putInt32(record, 34, 16);
    adapter::test::putFloat(record, 38, 250);
    // The last field, four bytes at offset 42, ends exactly at the record's 46 bytes.
    adapter::test::putFloat(record, 42, 100);
    return record;
}

// The steps build on one another: first no situation table, then one filled for firmware 38, then
// a pipe that has no situations in it.
TEST_F(ViewerHourly, TheDailyAlarmSituationsAreReadForTheHourlyAndOperativeKindsOnly)
{
    const HourValues hour{.start = marchAt(10, 9), .minutes = 30, .volume = 1000};
    storeRecords(kFirmware38, 'r', "hourCorr", {hour});
    storeRecords(kFirmware38, 'h', "hourCorr", {hour});
    storeRecords(kFirmware38, 'k', "hourCorr", {hour});
    storeRecords(kFirmware45, 'r', "Rour45", {hour});
    // Before any situation is stored there is no sutavar38 at all.
    selectPipe(kFirmware45);
    // Set to the opposite of what is expected, so the value checked below has to come from the
    // run.
    views->state.dailyAlarms.NoDailyAlarms = false;
    runKind('r');
    EXPECT_TRUE(views->state.dailyAlarms.NoDailyAlarms) << "without sutavar38";

    // Without a stored packet the cases below would have nothing to find, so the test stops here
    // if the intake refuses it.
    ASSERT_EQ(sendPacket('L', 1, kFirmware38, situationRecord()), adapter::PacketIntake::kStored);
    views->dialogs.range = {{marchAt(10, 9), marchAt(10, 12)}};
    // The cycle kind reports no daily alarms although its rows are found and the situation is
    // stored for the same pipe and day.
    const struct {
        char kind;
        bool noDailyAlarms;
    } cases[] = {{'k', true}, {'h', false}, {'r', false}};
    for (const auto &c : cases) {
        selectPipe(kFirmware38);
        runKind(c.kind);
        EXPECT_TRUE(views->state.periodSums.HourRowsFound) << c.kind;
        EXPECT_EQ(views->state.dailyAlarms.NoDailyAlarms, c.noDailyAlarms) << c.kind;
    }
    // The last case was an hourly run, and its situations are still in the table. This makes the
    // emptiness expected at the end meaningful.
    EXPECT_FALSE(sqliteRows(databases().work, "StrAvSit", "Dat, AvSit").isEmpty());
    // A pipe without situations leaves none of the earlier pipe's for the reports.
    storeRecords(kFirmware30, 'r', "hourCorr", {hour});
    selectPipe(kFirmware30);
    runKind('r');
    EXPECT_TRUE(sqliteRows(databases().work, "StrAvSit", "Dat, AvSit").isEmpty());
}

TEST_F(ViewerHourly, TheReportMenusAndTheControllersOwnHourlyView)
{
    // The first case is the one without report menus. Each of the others differs from it in a
    // single point, the kind, the computer or the mode, and each has the menus.
    const struct {
        char kind;
        int computer;
        bool dayMode, reportMenus;
    } cases[] = {{'h', kFirmware45, true, false}, {'r', kFirmware45, true, true}, {'h', kFirmware30, true, true},
                 {'h', kFirmware45, false, true}};
    for (const auto &c : cases) {
        selectPipe(c.computer);
        views->state.view.CurDataKind = c.kind;
        views->state.view.DayMode = c.dayMode;
        // The specification is built directly from the state, no view is run, so these cases need
        // no stored rows.
        EXPECT_EQ(HourSpec(views->state, views->checks).reportMenus, c.reportMenus) << c.kind << c.computer << c.dayMode;
    }

    int controllerViews = 0;
    // Stands in for the controller's view and counts how often it is run. The switch routine
    // started below has to pass control to it, once.
    routines.add(QString::fromLatin1(routine::hour23), [&controllerViews] { ++controllerViews; });
    views->state.context.DeviceFamily = FamilyCode::PelmarkController;
    EXPECT_TRUE(routines.run(QString::fromLatin1(routine::rour_switch)));
    EXPECT_EQ(controllerViews, 1);
    // The loop above ran no view, so any call recorded here would come from the switch routine.
    EXPECT_TRUE(views->window.calls.isEmpty()) << "the list is left to the controller's view";
}

// The daily alarm summaries of a Cosvari computer (sutavarCS, m3), of firmware 36
// (sutavar36, thousands) and of older firmware that sums (sutavar, thousands), each
// in the slots of its durations; in m3.
TEST_F(ViewerHourly, TheOlderDailyAlarmSummariesInTheirSlots)
{
    // The three summaries are 27, 80 and 29 bytes long, and in each the last value written ends at
    // the last byte. An offset moved without the length would write past the array.
    QByteArray cosvari = QByteArray::fromHex("03 2A 19") + QByteArray(24, '\0');
    adapter::test::putFloat(cosvari, 3, 1500);
    adapter::test::putFloat(cosvari, 7, 2500);
    adapter::test::putInt32(cosvari, 15, 300);
    adapter::test::putInt32(cosvari, 19, 100);
    adapter::test::putInt32(cosvari, 23, 200);
    QByteArray firmware36 = QByteArray::fromHex("03 0A 19 09") + QByteArray(76, '\0');
    adapter::test::putFloat(firmware36, 4, 1000);
    adapter::test::putFloat(firmware36, 8, 2000);
    // The durations lie 12 bytes apart, from offset 12 to 60, and are 10 to 50. They are expected
    // in slots 1 to 5, with slot 0 left at 0.
    for (int slot = 0; slot < 5; ++slot)
        adapter::test::putInt32(firmware36, 12 + 12 * slot, 10 * (slot + 1));
    // This number counts tens of millions on top of the reading after it: 2 x 10,000,000 + 1234.5
    // is the counter expected below.
    adapter::test::putInt32(firmware36, 72, 2);
    adapter::test::putFloat(firmware36, 76, 1234.5);
    QByteArray older = QByteArray::fromHex("03 0A 19 09 1E 0F 8A 2D 05") + QByteArray(20, '\0');
    adapter::test::putFloat(older, 9, 1400);
    adapter::test::putFloat(older, 13, 700);
    adapter::test::putInt32(older, 17, 300);
    adapter::test::putInt32(older, 21, 100);
    adapter::test::putInt32(older, 25, 50);
    // The duration slots depend on the family: Cosvari's three numbers land in slots 3 to 5 and
    // the older firmware's in 0 to 2. The volumes are expected in m3 whichever unit the table has.
    const struct {
        const char *name;
        int computer;
        const char *decoder;
        QByteArray summary;
        double std, work;
        std::array<std::int32_t, 6> durations;
        double counter;
    } cases[] = {
        {"Cosvari", kCosvari, "RourCVN", cosvari, 1500, 2500, {0, 0, 0, 300, 100, 200}, 0},
        {"firmware 36", kFirmware36, "hourCorr", firmware36, 1000, 2000, {0, 10, 20, 30, 40, 50}, 1234.5 + 2e7},
        {"firmware 30 that sums", kFirmware30, "hourCorr", older, 1400, 700, {300, 100, 50, 0, 0, 0}, 0},
    };
    for (const auto &c : cases) {
        // Gives the pipe an hourly row on the day of the summary, which the hourly run then lists.
        storeRecords(c.computer, 'r', c.decoder, {{.start = marchAt(10, 9), .volume = 1000}});
        ASSERT_EQ(sendPacket('L', 1, c.computer, c.summary), adapter::PacketIntake::kStored) << c.name;
        selectPipe(c.computer);
        showInCubicMetres(true);
        views->state.context.NakEnabled = true;
        runKind('r');
        const PeriodSums &sums = views->state.periodSums;
        EXPECT_NEAR(sums.AlarmVolStdSum, c.std, 1e-6) << c.name;
        EXPECT_NEAR(sums.AlarmVolWorkSum, c.work, 1e-6) << c.name;
        // Compares the six slots as a whole, so a duration that strays into a neighbouring slot
        // fails as well.
        EXPECT_EQ(sums.AlarmTimeSums, c.durations) << c.name;
        EXPECT_DOUBLE_EQ(sums.EndCounterReading, c.counter) << c.name;
    }
}

TEST_F(ViewerHourly, AlarmAndInterventionMarksOfOlderRecords)
{
    storeRecords(kFirmware20, 'r', "hourCorr", threeHours());
    // The notice comes first in the hour and the real alarm second, so a search that stopped at
    // the first record would miss the mark.
    storeAlarm(kFirmware20, marchAt(10, 9, 20), 149);
    storeAlarm(kFirmware20, marchAt(10, 9, 40), 5);
    storeAlarm(kFirmware20, marchAt(10, 11), 7);
    storeIntervention(kFirmware20, marchAt(10, 10, 30));
    selectPipe(kFirmware20);
    views->state.settings.AvVmOption = true;
    const ViewResult &shown = runKind('r');
    ASSERT_GE(shown.rows.size(), 4);
    // A notice (149) marks nothing, the alarm after it in the same hour does; the
    // alarm of 11:00 marks the row of 10:00 to 11:00 and not the next one as well.
    EXPECT_EQ(shown.rows.at(0).cells.mid(6), QStringList{"Ав"});
    // The intervention of 10:30 falls inside this hour, and the alarm of 11:00 on its end. The row
    // therefore carries both marks.
    EXPECT_EQ(shown.rows.at(1).cells.mid(6), (QStringList{"Ав", "Вм"}));
    EXPECT_EQ(shown.rows.at(2).cells.mid(6), QStringList{" "});
    // The marks start at cell 6 of the rows above; a separator has just these six cells.
    EXPECT_EQ(shown.rows.at(3).cells.size(), 9 - 3) << "a separator of the columns less the marks";
    // Sgraf keeps one character of a mark.
    EXPECT_EQ(sqliteRows(databases().work, "Sgraf", "Av, Vm"), (QStringList{"А|", "А|В", "|"}));
}

TEST_F(ViewerHourly, AnEnergyColumnOnlyForThePipeThatHasOne)
{
    // Heat and energy are the same in all three hours, so the energy total is 3 x 2.25 = 6.75.
    std::vector<HourValues> hours = threeHours();
    for (HourValues &h : hours) {
        h.heat = 8.5;
        h.energy = 2.25;
    }
    storeRecords(kBoard26, 'r', "RourFormat3", hours);
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    // Finds the first day footer and returns a copy of it. Without one it returns an empty row,
    // which has no cells to index.
    const auto totalRow = [](const ViewResult &shown) {
        for (const ViewRow &row : shown.rows) {
            if (row.caption == QStringLiteral("Всего за сутки"))
                return row;
        }
        return ViewRow{};
    };

    selectPipe(kBoard26);
    views->state.context.Cmd8b96Bit1 = true;
    views->state.context.Cmd8b96Bit3 = true;
    const ViewResult &withEnergy = runKind('r');
    // The columns include the caption and the cells do not, so column 8 is cell 7 in the checks
    // below.
    EXPECT_EQ(withEnergy.columns.at(8), (ViewColumn{QStringLiteral("Энергия"), kWidthFitContents}));
    EXPECT_EQ(withEnergy.rows.front().cells.mid(6, 2), (QStringList{"   8.500", "   2.250"}));
    EXPECT_EQ(totalRow(withEnergy).cells.at(7), QStringLiteral("   6.750"));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportEnergyTotal, 6.75);

    // This pipe is shown after the one with energy, so anything left from that run would turn up
    // in the cells or totals.
    selectPipe(kFirmware30);
    const ViewRow total = totalRow(runKind('r'));
    // Everything after the first three cells must be empty, 22 of them, so the footer has 25 cells
    // in all.
    EXPECT_EQ(total.cells.mid(3), QStringList(22, QString())) << "no energy after the pipe with energy";
    EXPECT_EQ(views->state.reports.ReportVolWorkTotal, 0.0) << "an orifice run without density input";
}

// The period given runs from midnight to midnight, neither a calendar month nor a gas day. Had the
// view worked out the bounds itself, they would differ from these.
TEST_F(ViewerHourly, TheMonthWithTheGraphShownKeepsItsPeriod)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.view.DayMode = false;
    state.view.MonthMode = true;
    state.view.PeriodStart = marchAt(10, 0);
    state.view.PeriodEnd = marchAt(11, 0);
    // Tells the view that the graph is visible, which is what makes it end in a redraw of the
    // graph.
    views->window.graph = true;
    const ViewResult &shown = runKind('r');
    EXPECT_EQ(state.view.PeriodStart, marchAt(10, 0));
    EXPECT_EQ(state.view.PeriodEnd, marchAt(11, 0));
    EXPECT_EQ(views->window.end, ViewEnd::GraphRedrawn);
    EXPECT_EQ(shown.rows.front().cells.at(2), QStringLiteral("  1.5000"));
}

// Runs the view twice without selecting again. The second run reuses the answer of the first.
TEST_F(ViewerHourly, ARangeOfDaysIsAskedOncePerView)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.view.DayMode = false;
    state.view.MonthMode = true;
    views->checks.range = true;
    views->dialogs.range = {{marchAt(10, 0), marchAt(16, 0)}};
    runKind('r');
    // The end of the range is exclusive: the dialog answers 16 March 00:00 and the caption names
    // 15 March, the last day covered.
    EXPECT_EQ(state.view.PeriodCaption, QStringLiteral("за период с 10.03.2025 00:00:00 по 15.03.2025 00:00:00"));
    EXPECT_EQ(views->dialogs.asked, 1);
    const ViewResult &again = runKind('r');
    EXPECT_EQ(views->dialogs.asked, 1);
    // The six total lines and the two lines of gaps come to 11 rows with the three hours.
    EXPECT_EQ(again.rows.size(), 3 + 6 + 2)
        << "three rows, the day's and the period's totals, the hours and the days they lack";
}

// The daily record of firmware 40 on board 27 is in sutki; of a Delvane computer
// before its change to firmware 40, in sutki in thousands.
TEST_F(ViewerHourly, TheDailyRecordOfTheTableAndUnitTheAdapterStoredItIn)
{
    // The first half has a single firmware and shows thousands: 5000 and 6000 m3 become 5.0 and
    // 6.0.
    storeDaily(kBoard27, "SytkiF7", {{.start = marchAt(10, 9), .volume = 5000, .work = 6000}});
    storeRecords(kBoard27, 'r', "RourFormat3", threeHours());
    selectPipe(kBoard27);
    runKind('r');
    EXPECT_EQ(views->state.view.PeriodEnd, marchAt(11, 9));
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolStdTotal, 5.0);
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolWorkTotal, 6.0);

    const QVariantMap clock{{"KontrH", QTime(9, 0)}, {"Period", 60}};
    putIdent(61, adapter::test::identOf(2, 360, 5, clock));
    // Both records are stored while the computer still identifies itself as 360; the
    // identification is replaced by 400 afterwards, as in the test of a firmware change.
    storeDaily(kDelvane, "SytkiDelv", {{.start = marchAt(10, 9), .volume = 5000, .work = 7000}});
    storeRecords(kDelvane, 'r', "hourDelv", threeHours());
    putIdent(61, adapter::test::identOf(2, 400, 5, clock));
    // The change is dated 15 March and the daily record 10 March, so it belongs to the time before
    // the change.
    ombrelText.replace("[qor6]\n", "[qor6]\noldVersPO=36\nnewcfg_year=2025\nnewcfg_month=3\nnewcfg_day=15\n");
    writeOmbrel(ombrelText);
    selectPipe(kDelvane);
    // The pipe now counts as version 40, although the record on show was stored by the earlier
    // firmware. Choosing the unit by this value alone would take the stored thousands for m3.
    views->state.context.DataVersion = 40;
    showInCubicMetres(true);
    views->state.view.DayMode = false;
    views->state.view.MonthMode = true;
    runKind('r');
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolStdTotal, 5000.0);
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolWorkTotal, 7000.0);
}

// On the 24th of March the day's bounds follow the daily record (from 08:00), not
// the contract hour.
TEST_F(ViewerHourly, OnTheClockChangeDayTheDailyRecordsBoundTheDay)
{
    // The daily record starts at 08:00, an hour before the contract hour, and this start is what
    // the day has to follow.
    storeDaily(kFirmware45, "Sytki45", {{.start = marchAt(24, 8), .volume = 1000}});
    // The rows tell the two bounds apart: from 08:00 to 08:00 the day holds 100 + 200 = 300 m3,
    // while from 09:00 to 09:00 it would hold 200 + 400 = 600.
    storeRecords(kFirmware45, 'r', "Rour45",
                 {{.start = marchAt(24, 8), .volume = 100}, {.start = marchAt(25, 7), .volume = 200},
                  {.start = marchAt(25, 8), .volume = 400}});
    selectPipe(kFirmware45);
    showInCubicMetres(true);
    views->state.view.SelDay = 24;
    const ViewResult &shown = runKind('r');
    EXPECT_EQ(views->state.view.DayStartTime, QTime(8, 0));
    // The end is a time of day on the next date, so it equals the start. The row of 25 March 08:00
    // lies on it and belongs to the next day.
    EXPECT_EQ(views->state.view.DayEndTime, QTime(8, 0));
    EXPECT_DOUBLE_EQ(views->state.reports.ReportVolTotal, 300.0);
    ASSERT_FALSE(shown.rows.isEmpty());
    EXPECT_EQ(shown.rows.front().cells.mid(0, 2), (QStringList{"08:00", "09:00"}));
}

} // namespace
} // namespace qm::viewer::test
