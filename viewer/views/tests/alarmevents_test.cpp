// The alarm and intervention fills over avar and vmesh rows that the adapter's
// avarija, avar45, avarCS and vmeshat decoders stored: the text tables by family,
// version and language, the repeated code, the counter model's texts, the user-list
// lines, the date order of live and archived rows, and the lines of StrAV and StrVm
// as sqlite3 reads them.
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "viewer/views/alarmevents.h"
#include "viewer/views/tests/eventsupport.h"

namespace qm::viewer::test {
namespace {

namespace events = adapter::events;
namespace timelayouts = adapter::timelayouts;

// The parameter type and value default to zero, so tests that care only about the code can leave
// them out.
QByteArray alarm13(const QDateTime &when, int code, int paramType = 0, float value = 0)
{
    return adapter::test::eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when,
                                      {{"T_Avar", code}, {"T_Param", paramType}, {"Val", value}});
}

// Unlike alarm13 this record has the year first in its time and carries no parameter type or
// value; the tests send it for the firmware 45 pipe.
QByteArray alarm45(const QDateTime &when, int code)
{
    return adapter::test::eventRecord(events::alarm14, 14, timelayouts::kYmdHms, when, {{"T_Avar", code}});
}

// Both firmwares share one record layout here and differ just in the order of the date parts,
// which the flag switches.
QByteArray intervention(const QDateTime &when, const QVariantMap &values, bool firmware45 = false)
{
    return adapter::test::eventRecord(events::intervention, 16,
                                      firmware45 ? timelayouts::kYmdHms : timelayouts::kMdyHms, when, values);
}

QStringList captions(const QList<ViewRow> &rows)
{
    QStringList texts;
    for (const ViewRow &row : rows)
        texts.append(row.caption + QLatin1Char(' ') + row.cells.value(0));
    return texts;
}

// Seeds the text tables so that one code has a different text in each table it appears in. The
// text a test finds thereby tells which table the fill has used.
class ViewerEventsAlarms : public EventTablesTest {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        putTypes(QStringLiteral("TypeAvk"), {{16, "Авария 16", "Аварія 16", "", ""}, {2, "Код 2", "Код 2", "", ""}});
        putTypes(QStringLiteral("TypeAvk45"), {{16, "Авария 45", "Аварія 45", "", ""}});
        // Rows 5 and 261 both exist, so a lookup that ignored the parameter type would find the
        // wrong text instead of none.
        putTypes(QStringLiteral("TypeAvCv"),
                 {{5, "Косвари 5", "Косварі 5", "", ""}, {261, "Косвари 261", "Косварі 261", "", ""}});
        putTypes(QStringLiteral("TYPEPAR"), {{0, "давление", "тиск"}});
        putTypes(QStringLiteral("TypeVmk"), {{5, "Параметр 5", "Параметр 5 укр"}, {15, "Пользователи", "Користувачі"}});
        putTypes(QStringLiteral("TypeVmk45"), {{5, "Параметр 45", "Параметр 45 укр"}});
    }

    QList<ViewRow> alarms(ViewerState &state) { return fill(Av_pr, state); }
};

TEST_F(ViewerEventsAlarms, TextsComeFromTheTableOfFamilyVersionAndLanguage)
{
    // One alarm per pipe on 10 June, so each case below must list exactly one row.
    send('a', kMireldaPipe, alarm13(juneAt(10, 10, 0), 16));
    send('a', kMirelda45Pipe, alarm45(juneAt(10, 10, 0), 16));
    // The row number is T_Param × 256 + T_Avar: 1 × 256 + 5 = 261.
    send('a', kCosvariPipe, alarm13(juneAt(10, 11, 59, 59), 5, 1, 1.5f));
    const struct {
        const char *what;
        int pipe;
        FamilyCode family;
        int version;
        UiLanguage language;
        const char *text;
    } cases[] = {
        {"Mirelda, firmware 30", kMireldaPipe, FamilyCode::MireldaProtocol, 30, UiLanguage::Russian, "Авария 16"},
        {"Mirelda, firmware 45", kMirelda45Pipe, FamilyCode::MireldaProtocol, 45, UiLanguage::Russian, "Авария 45"},
        {"Mirelda in Ukrainian", kMireldaPipe, FamilyCode::MireldaProtocol, 30, UiLanguage::Ukrainian, "Аварія 16"},
        {"Cosvari: T_Param 1, T_Avar 5 is row 261", kCosvariPipe, FamilyCode::Cosvari, 40, UiLanguage::Russian,
         "(261) Косвари 261"},
        {"Cosvari in Ukrainian", kCosvariPipe, FamilyCode::Cosvari, 40, UiLanguage::Ukrainian, "(261) Косварі 261"},
        {"Cosvari in English: the plain column", kCosvariPipe, FamilyCode::Cosvari, 40, UiLanguage::English,
         "(261) Косвари 261"},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(c.pipe, c.family, c.version, 'a', 10, c.language);
        const QList<ViewRow> rows = alarms(state);
        ASSERT_EQ(rows.size(), 1) << c.what;
        // Compares the start only, because more text may follow the looked-up one.
        EXPECT_TRUE(rows[0].cells.value(1).startsWith(QString::fromUtf8(c.text)))
            << c.what << ": " << rows[0].cells.value(1).toStdString();
        EXPECT_FALSE(state.reports.NoAlarms) << c.what;
    }

    ViewerState cosvari = stateFor(kCosvariPipe, FamilyCode::Cosvari, 40, 'a', 10);
    // The whole row is compared here: the value 1.5 is shown with a decimal comma in a cell of its
    // own.
    EXPECT_EQ(alarms(cosvari), (QList<ViewRow>{{"10.06", {"11:59:59", "(261) Косвари 261", "1,5"}}}));
    // Reads what the fill just above left in StrAV. Every fill rebuilds the table, so the order of
    // these two checks matters.
    EXPECT_EQ(workRows("StrAV", "Dat, Stroka, Stroka1, Stroka2"),
              QStringList{"2025-06-10 11:59:59.000|(261) Косвари 261|1,5|"});
}

TEST_F(ViewerEventsAlarms, RepeatedCodeOfMireldaIsNeitherShownNorCounted)
{
    // Both records of 11 June carry 149 and none may appear, so even the first is left out. On 12
    // June a single 149 stands beside a 16, and one row remains.
    send('a', kMireldaPipe, alarm13(juneAt(11, 10, 0), 149) + alarm13(juneAt(11, 10, 5), 149));
    send('a', kMireldaPipe, alarm13(juneAt(12, 10, 0), 149) + alarm13(juneAt(12, 11, 0), 16));
    const struct {
        int day;
        qsizetype rows;
        bool noAlarms;
    } cases[] = {{11, 0, true}, {12, 1, false}};
    for (const auto &c : cases) {
        ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'a', c.day);
        // Starts the flag at the opposite of the expected value, so the check passes only if the
        // fill really sets it.
        state.reports.NoAlarms = !c.noAlarms;
        EXPECT_EQ(alarms(state).size(), c.rows) << "day " << c.day;
        // The work table must skip the same records as the list, or a report would print alarms
        // that the view hides.
        EXPECT_EQ(workRows("StrAV", "Dat").size(), c.rows) << "day " << c.day;
        EXPECT_EQ(state.reports.NoAlarms, c.noAlarms) << "day " << c.day;
    }
}

TEST_F(ViewerEventsAlarms, TheCounterModelNamesItsFlowLimitsInEachLanguage)
{
    // The codes form pairs 128 apart: 130 = 2 + 128 and 134 = 6 + 128. By the texts below, the
    // higher one reports a limit being passed and the lower one the return. The seconds keep the
    // rows in the order of the expected texts.
    send('a', kMireldaPipe, alarm13(juneAt(13, 10, 0), 2) + alarm13(juneAt(13, 10, 1), 6) +
                                alarm13(juneAt(13, 10, 2), 130) + alarm13(juneAt(13, 10, 3), 134));
    const struct {
        UiLanguage language;
        std::array<const char *, 4> texts;
    } cases[] = {
        {UiLanguage::Russian,
         {"Расход стал выше или равен Qmin (норма)", "Расход стал ниже верхн. предела измерений",
          "Расход стал ниже минимального(Qmin)", "Расход стал выше верхн. предела измерений"}},
        {UiLanguage::Ukrainian,
         {"Витрата стала вище або рiвна Qmin (норма)", "Витрата стала нижче верхн. межi вимiрювання",
          "Витрата стала нижче мiнiмальноi(Qmin)", "Витрата стала вище верхн. межi вимiрювання"}},
        {UiLanguage::English,
         {"Flow rate is higher or equal Qmin (norma)", "Flow rate is below then high measurement limit",
          "Flow rate is below minimal (Qmin)", "Flow rate is higer then high measurement limit"}},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'a', 13, c.language);
        // The model name comes from the state's own texts, so it fits the language of the case. It
        // must be set together with MeterKind 1, as the last check of this test shows.
        state.context.DeviceTypeName = state.texts.TxtModelNames[2];
        state.context.MeterKind = 1;
        const QList<ViewRow> rows = alarms(state);
        ASSERT_EQ(rows.size(), 4);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(rows[qsizetype(i)].cells.value(1).contains(QString::fromUtf8(c.texts[i])))
                << rows[qsizetype(i)].cells.value(1).toStdString();
    }

    // Same model name, but MeterKind stays as stateFor left it. Code 2 then keeps its text from
    // TypeAvk.
    ViewerState orifice = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'a', 13);
    orifice.context.DeviceTypeName = orifice.texts.TxtModelNames[2];
    EXPECT_TRUE(alarms(orifice).value(0).cells.value(1).contains(QStringLiteral("Код 2")))
        << "an orifice run keeps the table's text";
}

TEST_F(ViewerEventsAlarms, LiveAndArchivedRecordsListInDateOrder)
{
    // A re-read brings earlier records after later ones.
    const QDateTime may20(QDate(2025, 5, 20), QTime(15, 0));
    // Stored as 15:00 and then 14:00, so reading in stored order would fail the May check.
    send('a', kMireldaPipe, alarm13(may20, 16) + alarm13(may20.addSecs(-3600), 2));
    // Stored as 12, 10 and 11 o'clock, an order that is neither rising nor falling.
    send('a', kMireldaPipe,
         alarm13(juneAt(14, 12, 0), 16) + alarm13(juneAt(14, 10, 0), 16) + alarm13(juneAt(14, 11, 0), 2));
    // Has to follow the sending of the May alarms, as it works on the rows they left in avar.
    archiveMonth(base(), QStringLiteral("avar"), QDate(2025, 5, 1), inHome(QStringLiteral("arc")));

    ViewerState live = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'a', 14);
    EXPECT_EQ(captions(alarms(live)), (QStringList{"14.06 10:00:00", "14.06 11:00:00", "14.06 12:00:00"}));
    EXPECT_EQ(workRows("StrAV", "Dat"),
              (QStringList{"2025-06-14 10:00:00.000", "2025-06-14 11:00:00.000", "2025-06-14 12:00:00.000"}));

    ViewerState archived = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'a', 14);
    // Replaces the June period by the day from 20 May 9:00 to 21 May 9:00, which holds both May
    // alarms.
    archived.view.PeriodStart = QDateTime(QDate(2025, 5, 20), QTime(9, 0));
    archived.view.PeriodEnd = archived.view.PeriodStart.addDays(1);
    EXPECT_EQ(captions(alarms(archived)), (QStringList{"20.05 14:00:00", "20.05 15:00:00"}));
}

TEST_F(ViewerEventsAlarms, AReportFillLeavesTheShownListAndThePeriodAlone)
{
    send('a', kMireldaPipe, alarm13(juneAt(10, 10, 0), 16) + alarm13(juneAt(10, 11, 0), 2));
    // A row already in the list shows whether a fill touches it: the alarm view adds its two
    // alarms for 1 + 2 = 3 rows, while the report fills leave the one.
    const QList<ViewRow> shown{{"01.06", {"shown before"}}};
    const struct {
        const char *what;
        char kind;
        bool reportBusy;
        qsizetype rows;
    } cases[] = {
        {"the alarm view", 'a', false, 3},
        {"a report while the alarm view is shown", 'a', true, 1},
        {"a report over another view", 'u', false, 1},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, c.kind, 10);
        state.view.ReportBusy = c.reportBusy;
        // Copied before the fill, so that a changed period would show.
        const QDateTime periodStart = state.view.PeriodStart;
        QList<ViewRow> list = shown;
        fill(Av_pr, state, list);
        EXPECT_EQ(list.size(), c.rows) << c.what;
        EXPECT_EQ(list.front(), shown.front()) << c.what;
        // Two lines in every case, not 2, 4 and 6: each fill starts the table afresh, whether or
        // not the list is shown.
        EXPECT_EQ(workRows("StrAV", "Dat").size(), 2) << c.what << ": StrAV is rebuilt";
        EXPECT_EQ(state.view.PeriodStart, periodStart) << c.what;
        EXPECT_FALSE(state.reports.NoAlarms) << c.what;
    }
}

TEST_F(ViewerEventsAlarms, AChangeOfTheUserListIsFollowedByItsLines)
{
    // For change 2 the second number is a set of bits: 1 name, 2 access level, 4 identification
    // code, 8 password. So 5 = 1 + 4 names two items and 15 all four, with a comma after each but
    // the last. No bits give an empty line, 16 alone gives just the heading, and an unknown change
    // such as 7 gives the name passed in.
    const struct {
        int change;
        int items;
        QStringList lines;
    } cases[] = {
        {0, 0, {"Добавлен новый пользователь"}},
        {1, 3, {"Удален пользователь"}},
        {2, 5, {"Изменены параметры пользователя :", "Имя пользователя,", "Код идентификации"}},
        {2, 15, {"Изменены параметры пользователя :", "Имя пользователя,", "Уровень доступа,", "Код идентификации,",
                 "Пароль"}},
        {2, 0, {"Изменены параметры пользователя :", ""}},
        {2, 16, {"Изменены параметры пользователя :"}},
        {7, 0, {"Name"}},
    };
    for (const auto &c : cases) {
        VmeshDecodeArgs args;
        // 15 is the parameter that the fixture's TypeVmk names as the users.
        args.Ch_Par = 15;
        args.BVal21 = std::int16_t(c.change);
        args.BVal22 = std::int16_t(c.items);
        EXPECT_EQ(UserListLines(args, QStringLiteral("Name")), c.lines) << c.change << ", " << c.items;
    }

    // A user-list change with items 5, followed an hour later by an ordinary parameter. The first
    // gives its own row plus a heading and two items, the second a single row: 1 + 3 + 1 = 5.
    send('u', kMireldaPipe,
         intervention(juneAt(10, 10, 30), {{"Ch_Par", 15}, {"BVal21", 2}, {"BVal22", 5}}) +
             intervention(juneAt(10, 11, 30), {{"Ch_Par", 5}, {"SVal1", 1.0f}, {"SVal2", 2.0f}}));
    ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'u', 10);
    const QList<ViewRow> rows = fill(Vm_pr, state);
    ASSERT_EQ(rows.size(), 5);
    // The added lines have neither date nor time, which marks them as belonging to the record
    // above.
    EXPECT_EQ(rows[1], (ViewRow{"", {"", "Изменены параметры пользователя :"}}));
    EXPECT_EQ(rows[3], (ViewRow{"", {"", "Код идентификации"}}));
    EXPECT_EQ(rows[4].caption, QStringLiteral("10.06"));
    const QStringList lines = workRows("StrVm", "Dat, Stroka1, Stroka2, Stroka3");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2025-06-10 10:30:00.000|")));
    // In StrVm the added lines likewise have an empty Dat, so their place is known from the
    // table's order and not from a date.
    EXPECT_EQ(lines.mid(1, 3),
              (QStringList{"|Изменены параметры пользователя :||", "|Имя пользователя,||", "|Код идентификации||"}));
    // The next record must carry its own date again, right after the undated lines.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("2025-06-10 11:30:00.000|Параметр 5")));
    EXPECT_FALSE(state.reports.NoInterventions);
}

TEST_F(ViewerEventsAlarms, InterventionNamesComeFromTheTableOfTheVersion)
{
    // Both pipes send parameter 5, which TypeVmk and TypeVmk45 name differently. The last argument
    // gives the firmware 45 record its own date order.
    send('u', kMireldaPipe, intervention(juneAt(10, 10, 30), {{"Ch_Par", 5}}));
    send('u', kMirelda45Pipe, intervention(juneAt(10, 10, 30), {{"Ch_Par", 5}}, true));
    const struct {
        int pipe;
        int version;
        UiLanguage language;
        const char *name;
    } cases[] = {
        {kMireldaPipe, 30, UiLanguage::Russian, "Параметр 5"},
        {kMireldaPipe, 30, UiLanguage::Ukrainian, "Параметр 5 укр"},
        {kMirelda45Pipe, 45, UiLanguage::English, "Параметр 45"},
    };
    for (const auto &c : cases) {
        ViewerState state = stateFor(c.pipe, FamilyCode::MireldaProtocol, c.version, 'u', 10, c.language);
        const QList<ViewRow> rows = fill(Vm_pr, state);
        ASSERT_EQ(rows.size(), 1);
        // Compares the start only, as the cell may go on after the name. In the English case the
        // first text column is expected, since the table has just two.
        EXPECT_TRUE(rows[0].cells.value(1).startsWith(QString::fromUtf8(c.name))) << rows[0].cells.value(1).toStdString();
    }

    // No intervention was sent for 12 June. The flag is lowered first, so the fill itself has to
    // raise it, and StrVm must lose the line of the last case above.
    ViewerState empty = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'u', 12);
    empty.reports.NoInterventions = false;
    EXPECT_TRUE(fill(Vm_pr, empty).isEmpty());
    EXPECT_TRUE(empty.reports.NoInterventions);
    EXPECT_TRUE(workRows("StrVm", "Dat").isEmpty());
}

} // namespace
} // namespace qm::viewer::test
