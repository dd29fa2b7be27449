// The daily view over sutki rows that the adapter's daily decoders stored, its
// alarm summaries stored by the summary decoders and its alarm and intervention
// records stored by the event decoders: where the command hands a pipe over, the
// firmware of the period, day mode summed by day, the meter run's working volume,
// the marks, the begin and end columns, the period sums per table, the contract
// hour of a month with a clock change, the certificate's fill and golden
// renderings of the column layouts and of an object month.
#include "adapter/decoders/identlayouts.h"
#include "adapter/outputs/fixedrecord.h"
#include "viewer/views/tests/dailysupport.h"
#include "viewer/views/tests/listfit.h"

#include <QFile>

namespace qm::viewer::test {
namespace {

using adapter::test::putFloat;
using adapter::test::putInt32;

// Each device lists family, version, board, then bit 4 of b65, calling in and the certificate's
// fill; flags left out are false. Version 37 is the borderline: it stays here on board 20 and
// leaves on boards 21 and 28, while 36 stays even on board 28. The b65 bit or a calling computer
// moves a board 20 pipe too. For the other families a version of 45 changes nothing, and the
// certificate's fill keeps a family 4 pipe here that would otherwise go to the chromatograph.
TEST(ViewerDailyHandOver, WhereTheDailyCommandSendsAPipe)
{
    constexpr auto mirelda = FamilyCode::MireldaProtocol;
    const struct {
        const char *what;
        DailyDevice device;
        DailyHandOver to;
    } cases[] = {
        {"version 37 on board 28", {mirelda, 37, 28}, DailyHandOver::NewerFirmware},
        {"version 37 on board 21", {mirelda, 37, 21}, DailyHandOver::NewerFirmware},
        {"version 37 on board 20", {mirelda, 37, 20}, DailyHandOver::ThisView},
        {"version 37 on board 20 with bit 4 of b65", {mirelda, 37, 20, true}, DailyHandOver::NewerFirmware},
        {"version 30 on board 20 calling in", {mirelda, 30, 20, false, true}, DailyHandOver::NewerFirmware},
        {"version 36 on board 28", {mirelda, 36, 28}, DailyHandOver::ThisView},
        {"version 38", {mirelda, 38, 5}, DailyHandOver::NewerFirmware},
        {"version 45", {mirelda, 45, 5}, DailyHandOver::NewerFirmware},
        {"family 4", {FamilyCode::PelmarkController, 10, 0}, DailyHandOver::Chromatograph},
        {"family 4 while the certificate fills",
         {FamilyCode::PelmarkController, 10, 0, false, false, true},
         DailyHandOver::ThisView},
        {"family 3, version 45", {FamilyCode::Cosvari, 45, 0}, DailyHandOver::ThisView},
        {"family 1, version 45", {FamilyCode::TarvenixCalc, 45, 0}, DailyHandOver::ThisView},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dailyHandOver(c.device), c.to) << c.what;
}

// A function that returns a value cannot use ASSERT_TRUE, so a file that does not open is only
// recorded as a failure here and the comparison goes on with an empty text.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST_F(ViewerDaily, PipesOfNewerFirmwareAndControllersLeaveTheListAsItWas)
{
    for (const int computer : {kBoard27, kController}) {
        selectPipe(computer);
        selectMonth(3);
        // Cleared after the selection, so that only calls made by run() itself count.
        views->window.calls.clear();
        run();
        EXPECT_TRUE(views->window.calls.isEmpty()) << computer;
    }
    // One entry for each pipe in the order of the loop: the hand-over happened both times, and the
    // untouched window is not merely a command that did nothing.
    EXPECT_EQ(handedTo, (QStringList{QStringLiteral("Sytki38"), QStringLiteral("Sytki23")}));
}

TEST_F(ViewerDaily, DayModeSummedByDayIsOneRowWithTheLastRecordsDateAndMarks)
{
    // Three records cover one contract day without a gap, from 09:00 to 09:00 of the next day. The
    // pressures 1, 2 and 6 tell the ways of averaging apart: the plain mean is 3, weighting by
    // hours would give 4 and weighting by volume about 3.83.
    storeDays(kFirmware30, {{at(3, 10, 9), QTime(13, 0), 1000, 0, 1.0F, 5, 0.7F},
                            {at(3, 10, 13), QTime(20, 0), 2000, 0, 2.0F, 6, 0.7F},
                            {at(3, 10, 20), QTime(9, 0), 3000, 0, 6.0F, 7, 0.7F}});
    selectPipe(kFirmware30);
    selectDay(3, 10);
    views->checks.daySumming = true;
    const ViewResult &shown = run();
    ASSERT_EQ(shown.rows.size(), 1) << renderText(shown).toStdString();
    const ViewRow &row = shown.rows.front();
    EXPECT_EQ(row.caption, QStringLiteral("10.03"));
    EXPECT_DOUBLE_EQ(numberIn(row.cells.at(0)), 6000.0) << "the volumes summed";
    EXPECT_DOUBLE_EQ(numberIn(row.cells.at(2)), 3.0) << "the pressures averaged";
    EXPECT_EQ(views->window.reportMenus, false) << "no reports of one day";
    // The graph's single point carries the summed volume at the start of the last record, 20:00,
    // not at the start of the day.
    EXPECT_EQ(views->graphRows(), QStringList{QStringLiteral("2025-03-10 20:00:00.000|6000.0")});

    // The same three records without summing give a row each.
    views->checks.daySumming = false;
    EXPECT_EQ(run().rows.size(), 3);
}

// A month's days are taken from the month's records: each record counts on the day
// its time falls in, once, and a day that starts before the month's period (the
// first, from midnight) is still read whole.
TEST_F(ViewerDaily, EachRecordOfAMonthCountsOnceOnTheDayItFallsIn)
{
    // Days are split at midnight and not at the contract hour: the record of 3 March 00:00 joins
    // the one of 09:00, 100 + 200 = 300, although a 09:00 day would put it on the 2nd. The record
    // of 4 March 00:00 stays out of that sum. At the month's edges, 31 March 23:00 is still in and
    // 1 April 00:00 is out.
    storeDays(kFirmware18, {{at(3, 1, 5), QTime(9, 0), 50},
                            {at(3, 3, 0), QTime(9, 0), 100},
                            {at(3, 3, 9), QTime(23, 0), 200},
                            {at(3, 4, 0), QTime(9, 0), 400},
                            {at(3, 31, 23), QTime(9, 0), 800},
                            {at(4, 1, 0), QTime(9, 0), 1600}});
    selectPipe(kFirmware18);
    selectMonth(3);
    views->checks.daySumming = true;
    const QList<ViewRow> rows = valueRows(run());
    QStringList shown;
    for (const ViewRow &row : rows)
        shown.append(row.caption + QLatin1Char('=') + QString::number(numberIn(row.cells.at(0))));
    EXPECT_EQ(shown, QStringList({QStringLiteral("01.03=50"), QStringLiteral("03.03=300"), QStringLiteral("04.03=400"),
                                  QStringLiteral("31.03=800")}));
}

TEST_F(ViewerDaily, AMeterRunShowsTheCounterDecimalsInCubicMetresAndThreeMoreInThousands)
{
    // The working volume 1.25 is in thousands of m3, the standard volume 1500 in m3, so the two
    // columns are scaled in opposite directions.
    storeDays(1, {{at(3, 1, 9), {}, 1500, 1.25F, 2, 10, 0}});
    selectPipe(1);
    selectMonth(3);
    // With two counter digits the working volume has two decimals in m3, 1250.00, and 2 + 3 = 5 in
    // thousands, 1.25000, so both forms resolve the same amount of gas. The standard volume keeps
    // its own format, with one decimal or four.
    const struct {
        bool inM3;
        const char *work, *volume;
    } cases[] = {{true, "1250.00", "  1500,0"}, {false, "1.25000", "  1,5000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inM3);
        views->state.settings.ShowInM3 = c.inM3;
        views->state.context.MeterKind = 1;
        views->state.context.MeterDigitsText = QStringLiteral("2");
        views->state.context.MeterReadingDivisor = 1;
        const QList<ViewRow> rows = valueRows(run());
        ASSERT_EQ(rows.size(), 1);
        // The counter's mark follows the number.
        EXPECT_EQ(rows.front().cells.at(0).section(QLatin1Char('*'), 0, 0),
                  QString::fromLatin1(c.work).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(rows.front().cells.at(1), QLatin1String(c.volume));
    }
}

TEST_F(ViewerDaily, OlderDataIsMarkedFromTheAlarmAndInterventionRecords)
{
    // Three days in a row, each from 09:00 to 09:00, so that 12 March 09:00 is both the end of the
    // second interval and the start of the third. An alarm at that very moment shows which row
    // gets it.
    storeDays(kFirmware18,
              {{at(3, 10, 9), QTime(9, 0), 100}, {at(3, 11, 9), QTime(9, 0), 200}, {at(3, 12, 9), QTime(9, 0), 300}});
    storeAlarm(kFirmware18, at(3, 10, 12), 149); // alone on the 10th: no mark
    storeAlarm(kFirmware18, at(3, 12, 9), 5);    // in the intervals of the 11th and the 12th
    storeIntervention(kFirmware18, at(3, 11, 15));
    selectPipe(kFirmware18);
    selectMonth(3);
    const QList<ViewRow> rows = valueRows(run());
    ASSERT_EQ(rows.size(), 3);
    // The six cells before the marks are begin, end, volume, pressure drop, pressure and
    // temperature; the date is the caption and no cell. A row without marks ends in a single blank
    // cell.
    const auto marks = [](const ViewRow &row) { return row.cells.mid(6).join(QLatin1Char('|')); };
    EXPECT_EQ(marks(rows[0]), QStringLiteral(" ")) << "code 149 marks nothing";
    EXPECT_EQ(marks(rows[1]), QStringLiteral("Ав|Вм")) << "the first row whose interval holds it";
    EXPECT_EQ(marks(rows[2]), QStringLiteral(" ")) << "marked once";
    EXPECT_FALSE(views->state.reports.NoAlarms);

    // The alarm of 12 March 09:00, which the month gave to the row of the 11th, marks the 12th
    // when that day is shown alone. The intervention of the 11th does not appear.
    selectDay(3, 12);
    const ViewResult &day = run();
    ASSERT_EQ(day.rows.size(), 1);
    EXPECT_EQ(day.rows.front().cells.mid(6), QStringList{QStringLiteral("Ав")}) << "from the day's own records";
}

TEST_F(ViewerDaily, BeginAndEndColumnsBelowVersion19Only)
{
    // Both pipes store the same record, so any difference between the lists comes from the
    // firmware version.
    for (const int computer : {kFirmware18, kFirmware25})
        storeDays(computer, {{at(3, 10, 9), QTime(9, 0), 100, 1, 2, 3, 0}});
    const struct {
        int computer;
        QString columns;
        QStringList total;
    } cases[] = {
        {kFirmware25,
         QStringLiteral("Дата[80]\tОбъем,м3[-2]\tСр. переп.[-2]\tСр. давл.[-2]\tСр. темп.[-2]\tАв[30]\tВм[30]"),
         {QStringLiteral("   100,0"), QStringLiteral(" (м3)")}},
        {kFirmware18,
         QStringLiteral("Дата[80]\tНач.[65]\tКон.[50]\tОбъем,м3[-2]\tСр. переп.[-2]\tСр. давл.[-2]\tСр. темп.[-2]\t"
                        "Ав[30]\tВм[30]"),
         {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   100,0"), QStringLiteral(" (м3)")}},
    };
    // The month is chosen once; selecting another pipe in the loop keeps it.
    selectMonth(3);
    for (const auto &c : cases) {
        selectPipe(c.computer);
        views->state.context.QuantityWord = QStringLiteral("Объем");
        const ViewResult &shown = run();
        // The third line of the rendering holds the column captions with their widths.
        EXPECT_EQ(renderText(shown).section(QLatin1Char('\n'), 2, 2), c.columns);
        ASSERT_GE(shown.rows.size(), 4);
        // The total is the last row but one. For version 18 it starts with two blank cells below
        // begin and end, which keeps the sum under the volume column.
        EXPECT_EQ(shown.rows.at(shown.rows.size() - 2).cells, c.total);
        // The last row has no cell for the date, which is its caption, nor for the two mark
        // columns: 7 - 3 = 4 cells for version 25 and 9 - 3 = 6 for version 18.
        EXPECT_EQ(shown.rows.last().cells.size(), shown.columns.size() - 3);
    }
}

// Day_alarmCS: AlarmS, AlarmW, AlarmPlus, AlarmTimeSum, AlarmTime1, AlarmTime2 from byte 3.
QByteArray dayAlarmCS(QDate day, float alarmS, float alarmPlus, std::int32_t sum, std::int32_t t1, std::int32_t t2)
{
    // Three floats and three 32-bit integers from byte 3 end at 3 + 12 + 12 = 27. AlarmW stays
    // zero.
    return summary(27, day, true, 3, {alarmS, 0, alarmPlus}, {sum, t1, t2});
}

// Three summary tables share one PeriodSums, and each fills its own part of the six time slots:
// the one of firmware 30 slots 0 to 2, the one of firmware 36 slots 1 to 5 and Day_alarmCS slots 3
// to 5. Slots that a table does not fill must come out zero, also when the pipe before left values
// there.
TEST_F(ViewerDaily, AlarmSumsGoIntoTheSlotsOfTheirTable)
{
    const QDate day(2025, 3, 10);
    for (const int computer : {kFirmware30, kFirmware36, kCosvari})
        storeDays(computer, {{at(3, 10, 9), QTime(9, 0), 100}});
    ASSERT_EQ(sendPacket('L', 1, kFirmware30, dayAlarm(day, 1500, 500, 60, 20, 10)), 0);
    ASSERT_EQ(sendPacket('L', 1, kFirmware36, dayAlarm36(day, 2000, {1, 2, 3, 4, 5}, 3, 1234.5F)), 0);
    ASSERT_EQ(sendPacket('L', 1, kCosvari, dayAlarmCS(day, 700, 30, 7, 8, 9)), 0);
    selectMonth(3);
    using Slots = std::array<std::int32_t, 6>;
    // The counter of firmware 36 is put together from its two parts, 3 and 1234.5, as 3 * 10000000
    // + 1234.5 = 30001234.5. Only the firmware 30 summaries depend on NakEnabled; the other two
    // are summed with it off. The last case repeats the first pipe with the option off and expects
    // zeros, although its summary is still stored.
    const struct {
        int computer;
        bool nak;
        double standard, plus;
        Slots times;
        double counter;
    } cases[] = {
        {kFirmware30, true, 1500, 0, {60, 20, 10, 0, 0, 0}, 0},
        {kFirmware36, false, 2000, 0, {0, 1, 2, 3, 4, 5}, 30001234.5},
        {kCosvari, false, 700, 30, {0, 0, 0, 7, 8, 9}, 0},
        {kFirmware30, false, 0, 0, {}, 0}, // without the summaries option
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.computer);
        selectPipe(c.computer);
        views->state.context.NakEnabled = c.nak;
        // A leftover that must not survive: the cases without a counter expect 0, which holds only
        // if run() resets the reading.
        views->state.periodSums.EndCounterReading = 99;
        run();
        const PeriodSums &sums = views->state.periodSums;
        EXPECT_NEAR(sums.AlarmVolStdSum, c.standard, 1e-3);
        EXPECT_NEAR(sums.AlarmVolPlusSum, c.plus, 1e-3);
        EXPECT_EQ(sums.AlarmTimeSums, c.times);
        EXPECT_NEAR(sums.EndCounterReading, c.counter, 1e-3);
    }
}

TEST_F(ViewerDaily, MarchAndOctoberTakeTheDayHoursFromTheFirstDayOrAskForThem)
{
    // October of the year before (the adapter stores no days to come), sent first:
    // it keeps no day older than its last.
    const auto october = [](int day, int hour) { return QDateTime(QDate(2024, 10, day), QTime(hour, 0)); };
    // 1 October consists of two records, 07:00 to 20:00 and 20:00 to 08:00, so no single record
    // gives the hours of the day and the view has to ask. 1 March below is one record from 07:00
    // to 07:00, which answers the question by itself.
    storeDays(kFirmware30,
              {{october(1, 7), QTime(20, 0)}, {october(1, 20), QTime(8, 0)}, {october(2, 8), QTime(8, 0)}});
    storeDays(kFirmware30, {{at(3, 1, 7), QTime(7, 0)}, {at(3, 2, 7), QTime(7, 0)}});
    selectPipe(kFirmware30);
    int asked = 0;
    // Counts the questions and answers 5, an hour that occurs in no record, so that a start of
    // 05:00 can only come from here.
    dialogs.askContractHour = [&](int shown) {
        ++asked;
        EXPECT_EQ(shown, 9) << "the pipe's contract hour";
        return std::optional<int>(5);
    };
    selectMonth(3);
    run();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(views->state.view.DayStartTime, QTime(7, 0)) << "the hours of the one record";
    EXPECT_EQ(views->state.view.DayEndTime, QTime(7, 0));

    // The year goes back to 2024 because the October records were stored there.
    selectMonth(10);
    views->state.view.SelYear = 2024;
    run();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(views->state.view.DayStartTime, QTime(5, 0)) << "the hour entered";
    EXPECT_EQ(views->state.view.DayEndTime, QTime(8, 0)) << "the end of the period's last record";

    // A refresh repeats the command without the operator. Asking again would interrupt it with a
    // dialog, so the start hour from the run before is kept.
    views->state.view.RefreshRunning = true;
    run();
    EXPECT_EQ(asked, 1) << "a refresh asks nothing";
    EXPECT_EQ(views->state.view.DayStartTime, QTime(5, 0)) << "and keeps the hour entered";
}

TEST_F(ViewerDaily, APeriodBeforeTheFirmwareRoseIsShownHereWithTheOlderTables)
{
    // Stored before the identification below, while the pipe still has its older firmware; the row
    // therefore lies in the older table that the May period has to find.
    storeDays(kRisen, {{at(5, 10, 9), QTime(9, 0), 100}});
    // The identification of firmware 40 keeps ident as identOld.
    adapter::FixedRecord ident(adapter::layout::IdentCorrRecord);
    ident.setByte(adapter::layout::identcorr::runCount, 1);
    ident.setByte(adapter::layout::identcorr::firmware, 40);
    QByteArray bytes = ident.bytes();
    bytes.resize(200, '\0');
    ASSERT_EQ(sendPacket('i', 1, kRisen, bytes), 0);
    // The rest depends on this table: without the older identification there would be no firmware
    // 36 to return to for May.
    ASSERT_TRUE(databases().varpel.exists(QStringLiteral("identOld")));
    selectPipe(kRisen);
    ASSERT_EQ(views->state.context.DataVersion, 40);

    // The period decides, not the pipe's present firmware: for May the view puts version 36 and
    // the older tables into the state and lists the day itself.
    selectMonth(5);
    EXPECT_EQ(valueRows(run()).size(), 1);
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_EQ(views->state.context.DataVersion, 36);
    EXPECT_EQ(views->state.periodTables, ParameterTables::older());

    // The pipe is not selected again, so the version and tables that May left in the state must be
    // turned back by the command itself before it decides on the hand-over.
    selectMonth(6);
    run();
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("Sytki38")});
    EXPECT_EQ(views->state.context.DataVersion, 40);
    EXPECT_EQ(views->state.periodTables, ParameterTables::live());
}

TEST_F(ViewerDaily, TheCertificateFillsWithTheFlowComputersDaysAndKeepsTheController)
{
    // The 11th is split at 13:00. Its two records must reach the graph as two points, 1000 and
    // 500, and not as a sum of 1500.
    storeDays(
        kFirmware30,
        {{at(3, 10, 9), QTime(9, 0), 1500}, {at(3, 11, 9), QTime(13, 0), 1000}, {at(3, 11, 13), QTime(9, 0), 500}});
    selectPipe(kController);
    // A copy taken before the fill, because the fill works on the same state and would change a
    // reference along with it.
    const PipeContext controller = views->state.context;
    selectMonth(3);
    NitIdent identifier(databases().varpel);
    // The controller is the selected pipe, but the days come from the flow computer given by its
    // pipe id, the computer's number times ten plus the run.
    CertificateFill(views->services, routines, dialogs, identifier, kFirmware30 * 10 + 1);
    EXPECT_EQ(views->window.end, ViewEnd::ListHidden);
    EXPECT_TRUE(handedTo.isEmpty());
    EXPECT_EQ(views->graphRows(), (QStringList{QStringLiteral("2025-03-10 09:00:00.000|1500.0"),
                                               QStringLiteral("2025-03-11 09:00:00.000|1000.0"),
                                               QStringLiteral("2025-03-11 13:00:00.000|500.0")}));
    // The fill leaves the selection as it found it: pipe id, id text and family are the
    // controller's again, and the flag that kept the command in this view is cleared. A flag left
    // set would keep later family 4 pipes from going to the chromatograph view.
    EXPECT_EQ(views->state.pipe.CurPipeId, kController * 10 + 1);
    EXPECT_EQ(views->state.context.CurPipeIdText, controller.CurPipeIdText);
    EXPECT_EQ(views->state.context.DeviceFamily, FamilyCode::PelmarkController);
    EXPECT_FALSE(views->state.reports.CertificateFill);
}

// The Russian lists are the golden files; in every language nothing of them is cut.
TEST_F(ViewerDaily, ColumnLayoutsAsTheGoldenFilesShowThem)
{
    // One pipe for each layout. The records have to differ in their values, since the golden files
    // hold the numbers as well as the captions.
    storeDays(kCosvari, {{at(3, 10, 9), {}, 1250, 12.5F, 3.25F, 11.5F, 0}});
    storeDays(kFirmware30, {{at(3, 10, 9), QTime(9, 0), 2345.5F, 4.5F, 3.5F, 8.25F, 0.725F},
                            {at(3, 11, 9), QTime(9, 0), 1000, 5.5F, 3.25F, 7.75F, 0.75F}});
    storeDays(1, {{at(3, 10, 9), {}, 4321, 3.5F, 2.5F, 5.0F, 0}});
    selectMonth(3);
    // The rasx key gives the volume column a caption of the user's own; the first layout below
    // checks that it is taken over.
    writeHomeFile(QStringLiteral("Tarvenix.ini"),
                  "[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\nArch_Path=c:\\arc\n" + tableServerKeys() +
                      "[ColNames]\nrasx=Gas volume\n");
    views->state.folders.IniDir = homePath();
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        // The golden text is passed as a function, which leaves it to expectGoldenLaidOut whether
        // the file is read.
        const auto check = [language](const ViewResult &shown, const char *name) {
            expectGoldenLaidOut(shown, language, [name] { return golden(QLatin1String(name)); });
        };
        {
            selectPipe(kCosvari, false);
            views->state.settings.ICsOption = true;
            check(run(), "daily_cosvari_colnames");
            EXPECT_TRUE(views->state.reports.ColNamesVolume);
            // Switched off again, so that the two layouts after this one keep their usual
            // captions.
            views->state.settings.ICsOption = false;
        }
        {
            selectPipe(kFirmware30, true);
            views->state.context.DensityInputPresent = true;
            check(run(), "daily_orifice_density_m3");
        }
        {
            selectPipe(1, false);
            views->state.context.MeterKind = 1;
            views->state.context.MeterDigitsText = QStringLiteral("1");
            views->state.context.MeterReadingDivisor = 1;
            check(run(), "daily_meter_thousands");
        }
    }
}

// A sutki row of a family 2 pipe on board 27 is in m3, of SytkiCorr in thousands.
TEST_F(ViewerDaily, AnObjectMonthWithABoard27Member)
{
    // The members' rows are in different units, so each has to be converted before they are added;
    // mixing them would put one member off by a factor of 1000. On 3 March only the second member
    // has a record.
    storeDays(kBoard27, {{at(3, 2, 9), QTime(9, 0), 1500}});
    storeDays(kFirmware30, {{at(3, 2, 9), QTime(9, 0), 2000}, {at(3, 3, 9), QTime(9, 0), 4000}});
    ViewerState &state = views->state;
    selectPipe(kFirmware30, true);
    TNodeRec object;
    object.name = QStringLiteral("Объект 1");
    // Each member is a pipe id with its factor. 2 March gives 1500 * 1.0 + 2000 * 0.5 = 2500 and 3
    // March 4000 * 0.5 = 2000.
    object.members = {{kBoard27 * 10 + 1, 1.0}, {kFirmware30 * 10 + 1, 0.5}};
    state.pipe.nodes = NodeTable({TreeNode{0, object.name, object}});
    state.pipe.ObjectSelected = true;
    state.context.QuantityWord = QStringLiteral("Объем");
    selectMonth(3);
    const ViewResult &shown = run();
    EXPECT_EQ(renderText(shown), golden(QStringLiteral("daily_object_board27")));
    // The total of both days, 2500 + 2000, in m3.
    EXPECT_DOUBLE_EQ(state.reports.ReportVolTotal, 4500.0);
}

} // namespace
} // namespace qm::viewer::test
