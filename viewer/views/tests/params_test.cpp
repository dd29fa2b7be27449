// The static and instantaneous parameter views over the rows the adapter's
// identification, static and current-value decoders stored: the name row each pipe
// finds, the rows and values shown, the older period read from the copies the
// identification kept at a firmware rise, and the messages of a missing table or
// row. Two whole views are compared with golden files written by hand.
#include "testsupport/typestables.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/paramsupport.h"

namespace qm::viewer::test {
namespace {

// The date also serves the firmware tests: 15 June lies after the rise of 1 June, and thirty days
// earlier, 16 May, lies before it.
const QDateTime kReading(QDate(2025, 6, 15), QTime(10, 15, 30));

// The value shown beside the first row whose caption holds `name`; empty when none.
QString valueOf(const ViewResult &result, const QString &name)
{
    // The first caption containing the text wins, so callers pass a piece that is unique in the
    // list. A missing row and a row without cells both give an empty string, so a comparison with
    // a real value fails instead of crashing.
    for (const ViewRow &row : result.rows)
        if (row.caption.contains(name))
            return row.cells.value(0);
    return {};
}

QStringList captions(const ViewResult &result)
{
    QStringList found;
    for (const ViewRow &row : result.rows)
        found.append(row.caption);
    return found;
}

// Each name row written here has its own prefix, and the captions built from it carry that prefix.
// A caption such as "s:Plotn" or "t:Plotn" thus tells a test which name row the view found,
// without looking into the lookup itself.
class ViewerParamsViews : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        // Mirelda orifice runs of method 0 and counters, Tarvenix runs, in Russian.
        putNames(QStringLiteral("statList"),
                 {{"TypeTV", 2}, {"Rasch", 0}, {"Algoritm", 0}, {"SCH", 0}, {"Kondens", 0}, {"Lang", 0}, {"Nom", 1}},
                 QStringLiteral("s:"));
        putNames(QStringLiteral("statList"),
                 {{"TypeTV", 1}, {"Rasch", 1}, {"Algoritm", 0}, {"SCH", 0}, {"Kondens", 0}, {"Lang", 0}, {"Nom", 2}},
                 QStringLiteral("t:"));
        // This row is keyed by Identity instead of the device's properties; the Gost8563Mode test
        // expects it in place of the "t:" row.
        putNames(QStringLiteral("statList"), {{"Identity", QStringLiteral("TV_G8563")}, {"Lang", 0}, {"Nom", 3}},
                 QStringLiteral("g:"));
        putNames(QStringLiteral("mgnList"),
                 {{"TypeTV", 2}, {"VvPlotn", 0}, {"Algoritm", 0}, {"SCH", 0}, {"Kondens", 0}, {"Lang", 0}, {"Nom", 1}},
                 QStringLiteral("m:"));
        // Apart from Nom, the keys differ from the "m:" row only in SCH, so a lookup that ignored
        // SCH could not tell a counter from an orifice run.
        putNames(QStringLiteral("mgnList"),
                 {{"TypeTV", 2}, {"VvPlotn", 0}, {"Algoritm", 0}, {"SCH", 1}, {"Kondens", 0}, {"Lang", 0}, {"Nom", 2}},
                 QStringLiteral("c:"));
        putNames(QStringLiteral("mgnList"),
                 {{"TypeTV", 1}, {"VvPlotn", 0}, {"Algoritm", 0}, {"SCH", 0}, {"Kondens", 0}, {"Lang", 0}, {"Nom", 3}},
                 QStringLiteral("t:"));
    }

    // The density is a parameter so that two stored rows can be told apart by the value shown. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void storeMireldaStatic(int computer, float density = 0.6875f)
    {
        ASSERT_EQ(sendPacket('s', 1, computer, mireldaStatic(density)), 0);
    }
    void storeTarvenixStatic()
    {
        adapter::test::RawRecord record(96);
        // Reals are four bytes wide, so these seven fill bytes 16 to 43 without a gap, and the one
        // at 62 starts right after the two single bytes.
        record.real(16, 0.75f).real(20, 0.5f).real(24, 1.75f).real(28, 200).real(32, 100.25f).real(36, 750);
        record.real(40, 0.125f).byte(60, 0).byte(61, 1).real(62, 0.1f);
        record.byte(90, 6).byte(91, 14).byte(92, 25).byte(93, 11).byte(94, 30).byte(95, 15);
        ASSERT_EQ(sendPacket('s', 1, kTarvenix, record.bytes()), 0);
    }
    // The firmware of computer 5 rises from 37 to 40 on 1 June 2025 at 12:00; the
    // identification keeps the tables of firmware 37 as identOld, MgnovOld, StatOld.
    void riseFirmware()
    {
        // The order matters throughout. The old values (11.5, 7.5 and density 0.5) must be in the
        // live tables before the identification copies them, and the new ones (22.5, 9.5 and 0.75)
        // must come after it, or the copies would not hold the older period.
        storeCurrent(kRisen, kReading.addDays(-30), {{"CurrSpend", 11.5}, {"DaySpend", 7.5}});
        storeMireldaStatic(kRisen, 0.5f);
        // The settings must already name both firmwares and the hour of the change when the
        // identification packet arrives.
        writeOmbrel("[groups]\n[qor5]\ntype=mirelda\nnVersPO=40\noldVersPO=37\nnPlat=20\n"
                    "newcfg_year=25\nnewcfg_month=6\nnewcfg_day=1\nnewcfg_hour=12\n");
        ASSERT_EQ(sendPacket('i', 1, kRisen, mireldaIdent(40, 20)), 0);
        storeCurrent(kRisen, kReading, {{"CurrSpend", 22.5}, {"DaySpend", 9.5}});
        storeMireldaStatic(kRisen, 0.75f);
    }
    // Day, month and year together decide whether a view reads the live tables or the copies; the
    // year is always 2025 here.
    void selectDay(int month, int day)
    {
        views->state.view.DayMode = true;
        views->state.view.SelYear = 2025;
        views->state.view.SelMonth = month;
        views->state.view.SelDay = day;
    }
};

TEST_F(ViewerParamsViews, AMireldaStaticView)
{
    storeMireldaStatic(kBoard27);
    // The Russian list is the golden file; in every language nothing of it is cut.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        selectPipe(kBoard27);
        views->state.context.CurPipeName = QStringLiteral("Нитка 1");
        // Set after selectPipe in each pass, so that every language runs with the same option
        // whatever the selection put into the context.
        views->state.context.OpStFxp = 0x20; // the higher heat of combustion
        const ViewResult result = runRoutine(routine::statpar);
        expectGoldenLaidOut(result, language, [] { return golden("params_static_mirelda.txt"); });
    }
    // The view leaves its data kind and its way of ending in the shared state, where they are
    // still readable after the last pass.
    EXPECT_EQ(views->state.view.CurDataKind, 's');
    EXPECT_EQ(views->window.reportMenus, false);
    EXPECT_EQ(views->window.end, ViewEnd::ListShown);
}

TEST_F(ViewerParamsViews, ABoard27InstantaneousView)
{
    storeCurrent(kBoard27, kReading,
                 {{"PerPress", 12.5},
                  {"StPress", 3.25},
                  {"Temp", 15.5},
                  {"CurrSpend", 120.25},
                  {"DaySpend", 1500.5},
                  {"Pritupl", 250.5},
                  {"Gasviz", 1.1e-5},
                  {"Q1", 0.00012345}},
                 true);
    // The reading is stored once and only the language changes, so a difference between passes
    // comes from the texts or the layout.
    for (const UiLanguage language : kThreeLanguages) {
        SCOPED_TRACE(int(language));
        speak(views->state, language);
        selectPipe(kBoard27);
        views->state.context.CurPipeName = QStringLiteral("Нитка 1");
        const ViewResult result = runRoutine(routine::mgnovP);
        expectGoldenLaidOut(result, language, [] { return golden("params_instant_board27.txt"); });
    }
    // The instantaneous view marks its data kind as 'c', where the static one leaves 's'.
    EXPECT_EQ(views->state.view.CurDataKind, 'c');
    EXPECT_EQ(views->state.view.InstantViewMode, 0);
}

TEST_F(ViewerParamsViews, CounterReadingAndHalfSecondOfFirmware38)
{
    // The counter reading is put together from two fields: Rez 12 stands in front of the four
    // whole digits of Pritupl, so 12 and 1234.5 show 121234.5. For a negative Pritupl the sign
    // moves to the front of the whole number, giving -121234.5, and not the sum 120000 - 1234.5 =
    // 118765.5.
    const struct {
        double low;
        const char *shown;
    } cases[] = {{1234.5, "121234.5 "}, {-1234.5, "-121234.5 "}};
    for (const auto &test : cases) {
        // Both cases store at the same reading time, so the second value has to take the place of
        // the first.
        storeCurrent(kCounter, kReading, {{"Pritupl", test.low}, {"Rez", int(12)}}, true);
        selectPipe(kCounter);
        ASSERT_EQ(views->state.context.MeterKind, 1);
        const ViewResult result = runRoutine(routine::mgnovP);
        EXPECT_EQ(valueOf(result, QStringLiteral("Показания счетчика")), QLatin1String(test.shown));
        EXPECT_TRUE(result.Label1.endsWith(QStringLiteral("10:15:30.5"))) << result.Label1.toStdString();
        EXPECT_TRUE(result.Label1.startsWith(views->state.texts.TxtCounter)) << result.Label1.toStdString();
    }
}

TEST_F(ViewerParamsViews, ATarvenixPipeInItsGostModeListsTheIdentityRow)
{
    storeTarvenixStatic();
    selectPipe(kTarvenix);
    EXPECT_EQ(captions(runRoutine(routine::statpar)).value(0), QStringLiteral(" t:Plotn "));
    // The stored parameters stay as they were; only the mode changes, so the new caption prefix
    // can come only from another name row.
    views->state.context.Gost8563Mode = true;
    EXPECT_EQ(captions(runRoutine(routine::statpar)).value(0), QStringLiteral(" g:Plotn "));
}

TEST_F(ViewerParamsViews, DensityInput3ShowsTheHeadersAndAnEmptyList)
{
    storeMireldaStatic(kBoard27);
    selectPipe(kBoard27);
    // The pipe does have a static row, so the empty list below comes from this setting and not
    // from missing data.
    views->state.context.DensityInput = 3;
    const ViewResult result = runRoutine(routine::statpar);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.columns.size(), 2);
    EXPECT_TRUE(result.Label1.startsWith(QStringLiteral("Расход измеряется устройством RFT 9739    Дата")))
        << result.Label1.toStdString();
    EXPECT_TRUE(result.Label2.startsWith(QStringLiteral("Статические параметры по  "))) << result.Label2.toStdString();
}

TEST_F(ViewerParamsViews, AnOlderDayReadsTheCopiesUnderTheOlderRules)
{
    riseFirmware();
    selectPipe(kRisen);
    ASSERT_EQ(views->state.context.DataVersion, 40);
    // Kept to check that reading an older period, whether it succeeds or ends with a message,
    // leaves this setting as it was.
    const int densityInput = views->state.context.DensityInput;

    // 15 June is after the rise, so the live row with 9.5 is expected, under the caption of
    // firmware 40.
    selectDay(6, 15);
    const ViewResult live = runRoutine(routine::mgnovP);
    EXPECT_EQ(valueOf(live, QStringLiteral("Основной объем с начала текущих суток")), QStringLiteral("9.5000 "));

    // 20 May is before the rise, so the view must read MgnovOld and show 7.5 and 11.5, with the
    // names firmware 37 uses.
    selectDay(5, 20);
    const ViewResult older = runRoutine(routine::mgnovP);
    EXPECT_EQ(valueOf(older, QStringLiteral("m:DaySpend")), QStringLiteral("7.5000 ")) << "firmware 37 names row 9";
    EXPECT_EQ(valueOf(older, QStringLiteral("m:CurrSpend")), QStringLiteral("11.500 "));
    // After an older period the context keeps version 37, while the table names go back to the
    // live ones at once, so that the next view does not read the copies by accident.
    EXPECT_EQ(views->state.context.DataVersion, 37);
    EXPECT_EQ(views->state.periodTables, ParameterTables::live());
    EXPECT_EQ(views->state.context.DensityInput, densityInput);

    // A copy without the pipe's row: the message, and the live tables all the same.
    tables::Query(databases().varpel, QStringLiteral("DELETE FROM {MgnovOld}")).exec();
    // Selecting the pipe again renews the context, which the previous view left at version 37. The
    // selected day is still 20 May, so the emptied copy is what the view looks into.
    selectPipe(kRisen);
    runRoutine(routine::mgnovP);
    EXPECT_EQ(told.value(0), QStringLiteral("Отсутствует информация о мгновенных значениях данного трубопровода. "
                                            "Опросите мгновенные значения "));
    EXPECT_EQ(views->state.periodTables, ParameterTables::live());
    EXPECT_EQ(views->state.context.DensityInput, densityInput);
}

TEST_F(ViewerParamsViews, TheStaticViewReadsThePeriodTablesTheDailyViewLeft)
{
    riseFirmware();
    selectPipe(kRisen);
    // Set by hand in place of the daily view. The choice holds for one run: the first static view
    // shows 0.5 from the copy and resets the tables, so the second shows the live 0.75.
    views->state.periodTables = ParameterTables::older();
    EXPECT_EQ(valueOf(runRoutine(routine::statpar), QStringLiteral("s:Plotn")), QStringLiteral("0.5000"));
    EXPECT_EQ(views->state.periodTables, ParameterTables::live());
    EXPECT_EQ(valueOf(runRoutine(routine::statpar), QStringLiteral("s:Plotn")), QStringLiteral("0.7500"));
}

TEST_F(ViewerParamsViews, TheFourMessagesEachCloseTheView)
{
    selectPipe(kBoard27);
    // Nothing has been stored yet, so these two calls meet missing tables.
    runRoutine(routine::statpar);
    runRoutine(routine::mgnovP);
    // Storing rows for another pipe creates both tables, so the calls for kCounter below find a
    // table but no row and give the other two messages. The list is compared in the order of the
    // calls.
    storeMireldaStatic(kBoard27);
    storeCurrent(kBoard27, kReading, {});
    selectPipe(kCounter);
    runRoutine(routine::statpar);
    runRoutine(routine::mgnovP);
    EXPECT_EQ(told, (QStringList{
                        QStringLiteral("Отсутствует база стат. параметров. Опросите стат. параметры всех вычислителей"),
                        QStringLiteral("Отсутствует база мгновенных значений. Опросите мгновныые значения всех "
                                       "вычислителей"),
                        QStringLiteral("Отсутствует информация о стат. параметрах данного трубопровода. Опросите "
                                       "стат. параметры "),
                        QStringLiteral("Отсутствует информация о мгновенных значениях данного трубопровода. "
                                       "Опросите мгновенные значения "),
                    }));
    EXPECT_EQ(closed, 4);
    EXPECT_TRUE(views->window.calls.isEmpty()) << "no view started";
}

TEST_F(ViewerParamsViews, AViewStartedFromTheLiveWindowBringsItBackOnceShown)
{
    int liveWindowOpened = 0;
    // The routine is replaced by a counter, so the test sees how often a view asks for the live
    // window without opening one.
    routines.add(QString::fromLatin1(routine::OperMgnClick), [&] { ++liveWindowOpened; });
    storeMireldaStatic(kBoard27);
    storeCurrent(kBoard27, kReading, {{"CurrSpend", 1.5}});
    selectPipe(kBoard27);
    runRoutine(routine::statpar);
    EXPECT_EQ(liveWindowOpened, 0) << "not started from the live window";
    // Set once for both views: the count of 2 shows that the static view does not clear it before
    // the instantaneous one runs.
    views->state.view.FromLiveWindow = true;
    runRoutine(routine::statpar);
    runRoutine(routine::mgnovP);
    EXPECT_EQ(liveWindowOpened, 2);
    selectPipe(kCounter); // no rows: the view closes with its message
    runRoutine(routine::statpar);
    runRoutine(routine::mgnovP);
    EXPECT_EQ(liveWindowOpened, 2) << "a view that was not shown brings nothing back";
}

TEST_F(ViewerParamsViews, ATableHeldByAnotherProgramIsADatabaseError)
{
    storeMireldaStatic(kBoard27);
    selectPipe(kBoard27);
    views->state.periodTables = ParameterTables::older();
    // The view is pointed at the live table, which exists and can be locked, while the other names
    // stay the older ones. periodTables therefore still differs from live(), and the last check
    // proves that it is reset even after a failure.
    views->state.periodTables.stat = QStringLiteral("stat");
    {
        // The exclusive lock lasts as long as the writer, so the inner block keeps it over the
        // view's run and lets go before the checks.
        const WriterElsewhere writer(databases().varpel.filePath(QStringLiteral("stat")),
                                     WriterElsewhere::Lock::Exclusive);
        runRoutine(routine::statpar);
    }
    // A locked table is reported as a failure and not as missing data: no message is told and the
    // view is not closed.
    EXPECT_EQ(views->window.failures.size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(views->state.periodTables, ParameterTables::live());
}

TEST_F(ViewerParamsViews, AChromatographControllerGoesToItsOwnView)
{
    selectPipe(kBoard27);
    // The family is changed in the context after selection, so no stored identification of such a
    // controller is needed.
    views->state.context.DeviceFamily = FamilyCode::PelmarkController;
    runRoutine(routine::mgnovP);
    EXPECT_EQ(handedTo, QStringList{QStringLiteral("mgnov23")});
    // The second argument alone keeps even this controller in the common view; a Mirelda device
    // stays there with false as well.
    EXPECT_EQ(instantHandOver(FamilyCode::PelmarkController, true), InstantHandOver::ThisView);
    EXPECT_EQ(instantHandOver(FamilyCode::MireldaProtocol, false), InstantHandOver::ThisView);
}

// The shipped name tables, as the viewer finds them in its Types folder.
class ViewerParamsShippedNames : public ViewerParamsTest {
  protected:
    // The base fixture is used directly, so the prefixed names of ViewerParamsViews are absent and
    // the captions come from the shipped tables.
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
    }
};

// On a board older than 10 the viewer reads the device's codes 2 to 5 as 8, 9, 12
// and 13 before it looks the names up; every code a device tells (the scanner
// knows 0 to 9 and 12) still finds them. The demo's Mirelda tells 5.
TEST_F(ViewerParamsShippedNames, AnOlderBoardListsItsInstantValuesWhateverItsAlgorithm)
{
    QStringList listed;
    for (const int algorithm : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        SCOPED_TRACE(algorithm);
        // Each pass identifies the same pipe anew with another algorithm, on board 1. selectPipe
        // has to follow, so that the view works with the algorithm just sent.
        ASSERT_EQ(sendPacket('i', 1, kOldBoard, mireldaIdent(30, 1, 0, 0, algorithm)), 0);
        storeCurrent(kOldBoard, kReading, {{"StPress", 3.25}, {"Temp", 15.5}});
        selectPipe(kOldBoard);
        const QStringList shown = captions(runRoutine(routine::mgnovP));
        // The list of the first algorithm becomes the reference for the rest. The size check
        // guards the comparison, since lists that were all empty would also be equal.
        if (listed.isEmpty())
            listed = shown;
        EXPECT_GT(shown.size(), 10);
        EXPECT_EQ(shown, listed) << "the names do not depend on the algorithm";
        EXPECT_TRUE(told.isEmpty());
    }
}

} // namespace
} // namespace qm::viewer::test
