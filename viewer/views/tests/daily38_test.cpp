// The daily view of newer firmware over daily rows that the adapter's daily decoders
// stored (local records of several layouts and network records of a computer that
// calls in), its alarm situations and summaries stored by the summary decoders: the
// table and the unit of each pipe, the columns by meter kind and board, the cells
// of the total row, the period totals left for the reports, the situation tables,
// the certificate's fill, the restore of a missing table and golden renderings.
#include "viewer/views/tests/daily38support.h"
#include "viewer/views/tests/listfit.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

namespace qm::viewer::test {
namespace {

// If the file can't be opened, the EXPECT reports its name and the function returns an empty text,
// so the caller goes on with that.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

TEST_F(ViewerNewerDaily, EachPipeIsReadFromTheTableAndInTheUnitItsDaysWereStoredIn)
{
    const QDateTime day = at(3, 10, 9);
    // All six computers store the same 1234.5 m3, so a difference in the cells can come only from
    // the table and the unit that the view chose.
    storeRecords(kFirmware38, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kFirmware45, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kBoard27v40, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kDelvane40, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kB65, {{day, {{"Rasx", 1234.5}}}});
    storeRecords(kDelvaneB65, {{day, {{"Rasx", 1234.5}}}});
    selectMonth(3);
    const struct {
        int computer;
        const char *table;
    } cases[] = {
        {kFirmware38, "sut38"}, {kFirmware45, "sutki"}, {kBoard27v40, "sutki"},
        {kDelvane40, "sut38"},  {kB65, "sutki"},        {kDelvaneB65, "sutki"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.computer);
        // Checks first where the decoder put the row, so that a failure further down points at the
        // view and not at the storing.
        ASSERT_EQ(rowsOf(QLatin1String(c.table), c.computer * 10 + 1).size(), 1);
        for (const bool inM3 : {true, false}) {
            SCOPED_TRACE(inM3);
            selectPipe(c.computer, inM3);
            // Set by hand after selectPipe and in both directions, so the flag of one computer
            // doesn't carry over to the next.
            views->state.context.B65Flag = c.computer == kB65 || c.computer == kDelvaneB65;
            // handedTo is emptied before each run, since a leftover from an earlier pipe would
            // look like this view passing its work on.
            handedTo.clear();
            const QList<ViewRow> rows = valueRows(run());
            EXPECT_TRUE(handedTo.isEmpty()) << "the view of newer firmware ran itself";
            ASSERT_EQ(rows.size(), 1);
            // 1234.5 m3 without ShowInM3 is 1.2345 thousands.
            EXPECT_EQ(rows.front().cells.at(1).trimmed(), inM3 ? QStringLiteral("1234,5") : QStringLiteral("1,2345"));
        }
    }
}

TEST_F(ViewerNewerDaily, TheMonthTitleNamesTheComputerWithNumeroAndTheDayTitleWithN)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    selectPipe(kFirmware38);
    selectMonth(3);
    // The month title writes the number sign before both the computer and the run, the day title a
    // plain N, so each title is also checked for the absence of the other form.
    const QString month = run().Label1;
    EXPECT_TRUE(month.contains(QStringLiteral(" № 16 "))) << month.toStdString();
    EXPECT_TRUE(month.contains(QStringLiteral(" № 1:"))) << month.toStdString();
    EXPECT_FALSE(month.contains(QStringLiteral(" N "))) << month.toStdString();
    selectDay(3, 10);
    const QString day = run().Label1;
    EXPECT_TRUE(day.contains(QStringLiteral(" N 16 "))) << day.toStdString();
    EXPECT_FALSE(day.contains(QStringLiteral(" № "))) << day.toStdString();
}

TEST_F(ViewerNewerDaily, Sut38WithoutTheSummariesOptionCaptionsVWithoutChangingTheLanguageText)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    selectPipe(kFirmware38);
    selectMonth(3);
    const struct {
        bool nak;
        const char *caption;
    } cases[] = {{false, "V(с.у.),м3"}, {true, "Полн.объем(с.у.),м3"}};
    // The case without the option runs first. If the view wrote its short caption into the shared
    // language texts, the second case would already show it, and the text checked after the loop
    // would differ.
    for (const auto &c : cases) {
        views->state.context.NakEnabled = c.nak;
        const ViewResult &shown = run();
        EXPECT_EQ(shown.columns.at(2).caption, QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(views->state.texts.TxtVolume, QStringLiteral("объем"));
}

TEST_F(ViewerNewerDaily, AComputerThatCallsInListsAndSumsOnlyTheSelectedRun)
{
    // Runs 1 and 2 have a record at the same time, so the time alone can't tell them apart. Run 1
    // gives two rows and 1000 + 2000 = 3000; with run 2 let in there would be three rows and
    // 10000.
    storeNetworkDay(1, 21, at(3, 10, 9), 1000, 0);
    storeNetworkDay(2, 21, at(3, 10, 9), 7000, 0);
    storeNetworkDay(1, 21, at(3, 11, 9), 2000, 0);
    selectNetworkPipe(1, 21);
    selectMonth(3);
    const ViewResult &shown = run();
    const QList<ViewRow> rows = valueRows(shown);
    ASSERT_EQ(rows.size(), 2) << renderText(shown).toStdString();
    EXPECT_DOUBLE_EQ(views->state.periodSums.PeriodVolStdTotal, 3000.0);
    // The total is checked twice, in the sums left for the reports and in the cell the user reads.
    EXPECT_DOUBLE_EQ(numberIn(totalRow(shown).cells.at(1)), 3000.0);
}

TEST_F(ViewerNewerDaily, AShortNetworkRecordShowsEmptyEnergyAndEndOfDayCells)
{
    storeNetworkDay(1, 27, at(3, 10, 9), 1000, 0);
    selectNetworkPipe(1, 27);
    PipeContext &c = views->state.context;
    // These flags bring the energy and end-of-day columns into the list. Without them columnOf
    // would find no such caption and the empty cells couldn't be checked.
    c.B163ModeFlag = c.Cmd8b96Bit1 = true;
    selectMonth(3);
    const ViewResult &shown = run();
    const QList<ViewRow> rows = valueRows(shown);
    ASSERT_EQ(rows.size(), 1) << renderText(shown).toStdString();
    for (const char *caption : {"Энергия", "EnergyAV", "QsuEnd", "QsuAvEnd", "EnergyEnd ", "EnergyAvEnd"}) {
        const int column = columnOf(shown, QString::fromUtf8(caption));
        // columnOf counts the date column as 0 and returns -1 for an unknown caption. The date is
        // the caption of the row and not one of its cells, so column n is read from cells.at(n -
        // 1), and 0 is refused as well. The captions must match to the character, including the
        // space at the end of "EnergyEnd ".
        ASSERT_GT(column, 0) << caption;
        EXPECT_EQ(rows.front().cells.at(column - 1), QString()) << caption;
    }
    // A field the record doesn't have reaches Sgraf as null, not as zero.
    EXPECT_EQ(sgraf("Rasx, Energy"), QStringList{QStringLiteral("1000.0|")});
}

TEST_F(ViewerNewerDaily, SituationsOfTheCutOffAloneReachNeitherSituationTable)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    // This is 1 << 29, a situation with that single bit set. The second situation has bit 30
    // instead and must be kept.
    const qint64 cutOffAlone = 536870912;
    ASSERT_EQ(sendPacket('L', 1, kFirmware38,
                         situation38(at(3, 10, 11), cutOffAlone, 40, 30, 60) +
                             situation38(at(3, 10, 12), qint64(1) << 30, 250, 100, 16)),
              0);
    selectPipe(kFirmware38);
    selectMonth(3);
    run();
    EXPECT_FALSE(views->state.dailyAlarms.NoDailyAlarms);
    // One row is left of the two that were sent, and the volumes in StrAVPrz, 100 and 250, are
    // those of the second situation alone, with nothing of the 30 and 40 of the first.
    EXPECT_EQ(sqliteRows(views->databases.work, "StrAvSit", "Dlit, Qsu, Qru").size(), 1)
        << sqliteRows(views->databases.work, "StrAvSit", "AvSit, Dlit, Qsu, Qru").join('\n').toStdString();
    EXPECT_EQ(sqliteRows(views->databases.work, "StrAVPrz", "Qsu, Qru, nSit"), QStringList{"100.0|250.0|3"});

    // Without the situation table the next pipe's run leaves NoDailyAlarms set,
    // and its situation tables empty.
    QFile::remove(QDir(databases().varpel.folder()).filePath(QStringLiteral("sutavar38.DB")));
    ASSERT_FALSE(databases().varpel.exists(QStringLiteral("sutavar38")));
    run();
    EXPECT_TRUE(views->state.dailyAlarms.NoDailyAlarms);
    EXPECT_TRUE(sqliteRows(views->databases.work, "StrAvSit", "Dlit").isEmpty());
}

TEST_F(ViewerNewerDaily, AMissingDailyTableComesBackFromTheReserveFolder)
{
    storeRecords(kFirmware38, {{at(3, 10, 9), {{"Rasx", 100}}}});
    ASSERT_TRUE(QDir().mkpath(reserve->folder()));
    const QString sut38 = QStringLiteral("sut38");
    // The table is copied to the reserve while it still exists and deleted in the main folder just
    // after that.
    databases().varpel.copy(sut38, *reserve, sut38);
    QFile::remove(QDir(databases().varpel.folder()).filePath(QStringLiteral("sut38.DB")));
    selectPipe(kFirmware38);
    selectMonth(3);

    // The run without the option must come first: once a run has restored the table, there would
    // be nothing missing any more.
    views->state.settings.ReserveOption = false;
    EXPECT_TRUE(run().rows.isEmpty()) << "nothing to show, nothing restored";
    EXPECT_TRUE(views->feedback.messages.isEmpty());

    views->state.settings.ReserveOption = true;
    EXPECT_EQ(valueRows(run()).size(), 1);
    // The restore tells the user about itself with a single message.
    EXPECT_EQ(views->feedback.messages.size(), 1);
}

// Each total stands in the cell of its own column, whatever columns come between.
TEST_F(ViewerNewerDaily, EachTotalStandsUnderItsOwnColumn)
{
    // The sums to expect are 3000 for Rasx, 3200 for Perep, 30 for QSU and 33 for QRU; for the
    // board-27 pipe the energy is 5.5 + 4.25 = 9.750. All differ, so a total in the wrong column
    // can't match by chance.
    const Values day10{{"Rasx", 1000}, {"Perep", 1100}, {"Plotn", 0.7}, {"QSU", 10}, {"QRU", 11}};
    const Values day11{{"Rasx", 2000}, {"Perep", 2100}, {"Plotn", 0.7}, {"QSU", 20}, {"QRU", 22}};
    storeRecords(kFirmware38, {{at(3, 10, 9), day10}, {at(3, 11, 9), day11}});
    storeRecords(kBoard27v40, {{at(3, 10, 9), {{"Rasx", 1000}, {"Energy", 5.5}}},
                               {at(3, 11, 9), {{"Rasx", 2000}, {"Energy", 4.25}}}});
    selectMonth(3);
    using Cells = std::map<QString, QString>;
    const struct {
        const char *what;
        int computer;
        std::function<void(PipeContext &)> setUp;
        Cells totals; // by column caption
    } cases[] = {
        // Energy first: the pipes after it show no energy total.
        {"board 27 with energy",
         kBoard27v40,
         [](PipeContext &c) { c.Cmd8b96Bit1 = true; },
         {{"Полн.объем(с.у.),м3", "  3000.0"}, {"Энергия", "   9.750"}, {"Авар.объем(с.у.),м3", "     0.0"}}},
        {"meter run",
         kFirmware38,
         [this](PipeContext &) { meterRun(); },
         {{"V(р.у.),м3", "3200.00"},
          {"V(с.у.),м3", "  3000.0"},
          {"Авар.V(р.у.),м3", "33.00"},
          {"Авар.V(с.у.),м3", "    30.0"}}},
        {"orifice run with density",
         kFirmware38,
         [](PipeContext &c) { c.DensityInputPresent = true; },
         {{"V(с.у.),м3", "  3000.0"}, {"Авар.V(с.у.),м3", "    30.0"}}},
        {"orifice run, direct and reverse", kFirmware38, [](PipeContext &c) { c.DirectReverseMode = true; },
         {{"V(с.у.),м3", "  3000.0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        selectPipe(c.computer);
        // The settings of a case go into the context after selectPipe, which makes the computer of
        // the case the selected one.
        c.setUp(views->state.context);
        const ViewResult &shown = run();
        const ViewRow total = totalRow(shown);
        int filled = 0;
        for (const QString &cell : total.cells)
            filled += cell.isEmpty() ? 0 : 1;
        // Counting the filled cells finds a total that appears under a column not named in the
        // case, which the checks by caption alone would miss.
        EXPECT_EQ(filled, int(c.totals.size())) << renderText(shown).toStdString();
        for (const auto &[caption, text] : c.totals) {
            const int column = columnOf(shown, caption);
            ASSERT_GT(column, 0) << caption.toStdString();
            // The texts above are written with a point and the list uses a comma. QString(text)
            // makes a copy because replace changes its string and the map entry is const. The
            // leading spaces are compared too, and value() gives an empty string where at() would
            // need the index to exist.
            EXPECT_EQ(total.cells.value(column - 1), QString(text).replace(QLatin1Char('.'), QLatin1Char(',')))
                << caption.toStdString();
        }
        // Board 27 runs first and sets EnergyColumn; the later cases show that a run without
        // energy puts it back.
        EXPECT_EQ(views->state.reports.EnergyColumn > 0, c.computer == kBoard27v40);
    }
}

// Firmware 37 with bit 4 of b65 on board 20: the adapter keeps its days in sutki
// (thousands) and its daily alarm summaries in sutavar36, its rows have no counter.
TEST_F(ViewerNewerDaily, AFirmware37MeterRunWithB65ShowsItsSutavar36Sums)
{
    storeRecords(kB65, {{at(3, 10, 9), {{"Rasx", 1500}, {"Perep", 1750}}}});
    ASSERT_EQ(sendPacket('L', 1, kB65, dayAlarm36(QDate(2025, 3, 10), 2000, {1, 2, 3, 4, 5}, 3, 1234.5F)), 0);
    selectPipe(kB65);
    meterRun();
    selectMonth(3);

    // The first run, without the flag, gives the volume that the run with the flag must show again
    // under its other caption.
    const QList<ViewRow> daily = valueRows(run());
    ASSERT_EQ(daily.size(), 1);
    ASSERT_TRUE(handedTo.isEmpty()) << "without b65 the daily view shows it";

    views->state.context.B65Flag = true;
    const ViewResult &shown = run();
    const QList<ViewRow> rows = valueRows(shown);
    ASSERT_EQ(rows.size(), 1) << renderText(shown).toStdString();
    EXPECT_EQ(numberIn(rows.front().cells.at(columnOf(shown, QStringLiteral("Полн.объем(с.у.),м3")) - 1)),
              numberIn(daily.front().cells.at(1)));
    EXPECT_EQ(rows.front().cells.at(columnOf(shown, QStringLiteral("Показание сч. кон.")) - 1), QString());
    EXPECT_EQ(columnOf(shown, QStringLiteral("Авар.объем(с.у.),м3")), -1) << "no alarm columns with b65";
    EXPECT_EQ(sgraf("Rasx, Plotn"), QStringList{QStringLiteral("1500.0|")}) << "no counter reading";
    const PeriodSums &sums = views->state.periodSums;
    EXPECT_DOUBLE_EQ(sums.AlarmVolStdSum, 2000.0);
    // The five durations of the summary fill places 1 to 5; place 0 stays zero.
    EXPECT_EQ(sums.AlarmTimeSums, (std::array<std::int32_t, 6>{0, 1, 2, 3, 4, 5}));
    // In this summary the high part of the counter counts ten millions: 3 * 10000000 + 1234.5 =
    // 30001234.5. In daily rows SchN counts ten thousands.
    EXPECT_DOUBLE_EQ(sums.EndCounterReading, 30001234.5);
    EXPECT_TRUE(views->state.dailyAlarms.NoDailyAlarms);
    EXPECT_TRUE(sqliteRows(views->databases.work, "StrAvSit", "Dlit").isEmpty());
}

// Two days of a meter run in thousands, worked out by hand: volumes 1000 + 2000 m3,
// working volumes 1200 + 2400 m3, alarm volumes 100 + 50 and 120 + 60 m3, durations
// 60 + 40 and 30.5 + 10 s, the counter at the end 12 * 10000 + 5456.5.
TEST_F(ViewerNewerDaily, TheMonthLeavesItsPeriodTotalsForTheReports)
{
    storeRecords(kFirmware38, {{at(3, 10, 9),
                                {{"Rasx", 1000},
                                 {"Perep", 1200},
                                 {"QSU", 100},
                                 {"QRU", 120},
                                 {"DlitAv", 60},
                                 {"DlitAv1", 30.5},
                                 {"SchN", 12},
                                 {"SchF", 3456.5}}},
                               {at(3, 11, 9),
                                {{"Rasx", 2000},
                                 {"Perep", 2400},
                                 {"QSU", 50},
                                 {"QRU", 60},
                                 {"DlitAv", 40},
                                 {"DlitAv1", 10},
                                 {"SchN", 12},
                                 {"SchF", 5456.5}}}});
    // With false the pipe is shown in thousands, so the 3000 m3 of the two days become 3.0 in the
    // totals.
    selectPipe(kFirmware38, false);
    meterRun();
    selectMonth(3);
    ViewerState &state = views->state;
    // Both values are set to the opposite of what is expected, so the checks below pass only if
    // the run itself resets them.
    state.reports.ObjEnergyTotal = 7;
    state.dailyAlarms.NoDailyAlarms = false;
    const ViewResult &shown = run();
    EXPECT_DOUBLE_EQ(state.reports.ReportVolTotal, 3.0);
    const PeriodSums &sums = state.periodSums;
    EXPECT_DOUBLE_EQ(sums.PeriodVolStdTotal, 3.0);
    EXPECT_DOUBLE_EQ(sums.PeriodVolWorkTotal, 3.6);
    EXPECT_DOUBLE_EQ(sums.AlarmVolStdSum, 0.15);
    EXPECT_DOUBLE_EQ(sums.AlarmVolWorkSum, 0.18);
    EXPECT_DOUBLE_EQ(sums.AlarmDurationSum, 100.0);
    EXPECT_DOUBLE_EQ(sums.AlarmDuration1Sum, 40.5);
    EXPECT_DOUBLE_EQ(sums.EndCounterReading, 125456.5);
    EXPECT_TRUE(state.dailyAlarms.NoDailyAlarms);
    EXPECT_DOUBLE_EQ(state.reports.ObjEnergyTotal, 0.0);
    // The reading of each day, and the alarm volumes as stored, in Sgraf.
    EXPECT_EQ(sgraf("Rasx, Perep, Rasx_1, Perep_1"),
              (QStringList{QStringLiteral("1.0|1.2|100.0|120.0"), QStringLiteral("2.0|2.4|50.0|60.0")}));
    // The reading of the first day is 12 * 10000 + 3456.5 = 123456.50.
    EXPECT_EQ(valueRows(shown).front().cells.at(columnOf(shown, QStringLiteral("Показание сч. кон.")) - 1),
              QStringLiteral("123456,50"));

    // A day leaves no totals of the month behind.
    selectDay(3, 10);
    // sums is a reference into the state, so the checks after this run see the new values and not
    // a copy of the month's.
    run();
    EXPECT_DOUBLE_EQ(sums.PeriodVolStdTotal, 0.0);
    EXPECT_DOUBLE_EQ(sums.EndCounterReading, 0.0);
}

TEST_F(ViewerNewerDaily, TheCertificateFillsWithABoard27PipesDaysAndKeepsTheController)
{
    storeRecords(kBoard27v40, {{at(3, 10, 9), {{"Rasx", 1500}}}, {at(3, 11, 9), {{"Rasx", 2500}}}});
    selectPipe(kController, false);
    // A copy of the whole context, since the fill works with another pipe's context and has to
    // bring this one back.
    const PipeContext controller = views->state.context;
    selectMonth(3);
    NitIdent identifier(databases().varpel);
    // Fills from the days of a pipe other than the selected one. What remains is the graph's rows,
    // 1500 and 2500 m3 as 1.5 and 2.5 thousands; the list itself is hidden.
    CertificateFill(views->services, routines, dialogs, identifier, kBoard27v40 * 10 + 1);
    EXPECT_EQ(views->window.end, ViewEnd::ListHidden);
    EXPECT_EQ(views->graphRows(), (QStringList{QStringLiteral("2025-03-10 09:00:00.000|1.5"),
                                               QStringLiteral("2025-03-11 09:00:00.000|2.5")}));
    // The controller is the selected pipe again, with its own id text and family, and the fill
    // flag is down, so the next view runs as usual.
    EXPECT_EQ(views->state.pipe.CurPipeId, kController * 10 + 1);
    EXPECT_EQ(views->state.context.CurPipeIdText, controller.CurPipeIdText);
    EXPECT_EQ(views->state.context.DeviceFamily, FamilyCode::PelmarkController);
    EXPECT_FALSE(views->state.reports.CertificateFill);
}

TEST_F(ViewerNewerDaily, ColumnLayoutsAsTheGoldenFilesShowThem)
{
    // A board-27 meter run of firmware 37 with B163 = 6: every column of the board.
    storeRecords(kAccFree, {{at(3, 10, 9),
                             {{"Rasx", 1500.5},
                              {"Perep", 1620.25},
                              {"Davl", 3.5},
                              {"Temp", 8.25},
                              {"Plotn", 0.725},
                              {"Teplo", 33.5},
                              {"Energy", 50.25},
                              {"SchN", 12},
                              {"SchF", 3456.5},
                              {"QSU", 12.5},
                              {"QRU", 13.75},
                              {"EnergyAv", 0.5},
                              {"DlitAv", 3725.5},
                              {"DlitAv1", 60},
                              {"SchBeg", 121836.25},
                              {"QsuEnd", 54321.5},
                              {"QsuAvEnd", 250.25},
                              {"EnergyEnd", 98765.5},
                              {"EnergyAvEnd", 12.5}}}});
    // A firmware-45 orifice run on board 28, in thousands, with the heating value.
    storeRecords(kFirmware45, {{at(3, 10, 0),
                                {{"Rasx", 2345.5},
                                 {"Perep", 12.5},
                                 {"Davl", 3.25},
                                 {"Temp", 7.5},
                                 {"QSU", 120},
                                 {"DlitAv", 90},
                                 {"DlitAv1", 30.5}}},
                               {at(3, 11, 0), {{"Rasx", 1000}, {"Perep", 10}, {"Davl", 3.5}, {"Temp", 7.25}}}});
    selectMonth(3);
    // The Russian lists are the golden files; in every language nothing of them is cut.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        const auto check = [language](const ViewResult &shown, const char *name) {
            // The golden text is handed over as a function, so the file is read when
            // expectGoldenLaidOut calls it and not for every language beforehand.
            expectGoldenLaidOut(shown, language, [name] { return golden(QLatin1String(name)); });
        };
        {
            selectPipe(kAccFree, true);
            // Set by selectPipe from the stored identification and not by the test; without it the
            // golden list would lack columns.
            ASSERT_TRUE(views->state.context.B163ModeFlag);
            meterRun(2);
            PipeContext &c = views->state.context;
            c.Cmd8b96Bit1 = c.Cmd8b96Bit2 = c.Cmd8b96Bit3 = true;
            check(run(), "daily38_board27_meter");
        }
        {
            selectPipe(kFirmware45, false);
            PipeContext &c = views->state.context;
            // The bits are set to false explicitly, because the meter run shown just before had
            // all three set and the loop comes back here for each language.
            c.Cmd8b96Bit1 = c.Cmd8b96Bit2 = false;
            c.Cmd8b96Bit3 = true;
            check(run(), "daily38_v45_orifice");
        }
    }
}

TEST_F(ViewerNewerDaily, MarchTakesItsDayHoursFromTheFirstAndTheLastRecord)
{
    // The two records begin at different hours, 10:00 and 08:00, so the test can tell whether
    // start and end were taken from the right one.
    storeRecords(kFirmware38, {{at(3, 1, 10), {{"Rasx", 100}}}, {at(3, 31, 8), {{"Rasx", 200}}}});
    selectPipe(kFirmware38);
    selectMonth(3);
    EXPECT_EQ(valueRows(run()).size(), 2);
    EXPECT_EQ(views->state.view.DayStartTime, QTime(10, 0));
    EXPECT_EQ(views->state.view.DayEndTime, QTime(8, 0));
}

// Each member's days in the unit its decoder stored them in: sut38 in m3, sutki of
// firmware 37 with b65 in thousands.
TEST_F(ViewerNewerDaily, AnObjectSumsItsMembersDays)
{
    storeRecords(kFirmware38, {{at(3, 2, 9), {{"Rasx", 1500}}}});
    storeRecords(kB65, {{at(3, 2, 9), {{"Rasx", 2000}}}});
    ViewerState &state = views->state;
    // Selecting with true puts the view into m3 before the object takes the place of the pipe, so
    // the total is expected in m3.
    selectPipe(kFirmware38, true);
    TNodeRec object;
    object.name = QStringLiteral("Объект 1");
    // The second number is the member's share: 1500 * 1.0 + 2000 * 0.5 = 2500. The 2000 m3 are
    // stored as 2 thousands and must be brought to m3 before they are added.
    object.members = {{kFirmware38 * 10 + 1, 1.0}, {kB65 * 10 + 1, 0.5}};
    state.pipe.nodes = NodeTable({TreeNode{0, object.name, object}});
    state.pipe.ObjectSelected = true;
    selectMonth(3);
    // The result is emptied so that the rows counted below come from this run.
    views->window.result = {};
    ASSERT_TRUE(routines.run(QString::fromLatin1(routine::Sytki38)));
    // Just 2 March has records, but an object lists all 31 days of the month; valueRows leaves out
    // the separators and the total.
    EXPECT_EQ(valueRows(views->window.result).size(), 31) << "a row for every day";
    EXPECT_DOUBLE_EQ(state.reports.ReportVolTotal, 2500.0);
}

} // namespace
} // namespace qm::viewer::test
