// The controller's diagnostic and intervention fills over diag23 and audi23 rows
// that the adapter's alarmPelmark and vmeshPelmark decoders stored: the list rows,
// the lines of StrAv23 and StrVm23 as sqlite3 reads them, the byte order of the
// poll period, and a fill while a report is built.
#include "viewer/views/chromevents.h"
#include "viewer/views/tests/eventsupport.h"

namespace qm::viewer::test {
namespace {

using namespace std::chrono_literals;

// The real 0.7, highest byte first.
const QByteArray kSevenTenths = QByteArray::fromHex("3f333333");

// Two alarms and two interventions of 10 June 2025 go through the adapter's intake before each
// test, so the tests differ just in the state they fill with.
class ViewerEventsChromatograph : public EventTablesTest {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        // Code 15 has a text here, while code 60, carried by the second alarm record, has none:
        // that row gets an empty type cell and AlarmCode = 60 beside it.
        putTypes(QStringLiteral("TypeAvk23"), {{3, "Диагн. 3", "Діагн. 3"}, {15, "Вне допуска", "Поза допуском"}});
        putTypes(QStringLiteral("Typevm23"), {{3, 1, "Скорость", "Швидкість"}, {13, 0, "Вход", "Вхід"}});
        send('A', kControllerPipe,
             controllerDiagnostic(juneAt(10, 10, 0), 15, 1, 12, kSevenTenths) +
                 controllerDiagnostic(juneAt(10, 10, 0, 5), 60, 5, 0));
        send('U', kControllerPipe,
             controllerIntervention(juneAt(10, 10, 0), 3, 1, 11, 15, 0) +
                 controllerIntervention(juneAt(10, 10, 0, 1), 13, 3, 0, 1, 2));
    }

    // Take a new state for another setting, because a fill leaves its result in the report flags
    // of the state it was given.
    ViewerState controller(char kind) const
    {
        return stateFor(kControllerPipe, FamilyCode::PelmarkController, 5, kind, 10);
    }
};

TEST_F(ViewerEventsChromatograph, DiagnosticRecordsFillListAndStrAv23)
{
    ViewerState state = controller('A');
    EXPECT_EQ(fill(Av_pr23, state),
              (QList<ViewRow>{{"10.06", {"10:00:00", "Вне допуска", "Плотность", "0,700", "0,000", "кг/м3"}},
                              {"10.06", {"10:00:05", "", "AlarmCode = 60", "", "", ""}}}));
    EXPECT_EQ(workRows("StrAv23", "Dat, Stroka, Stroka1, TekZnach, ZnachUst, EdIzm"),
              (QStringList{"2025-06-10 10:00:00.000|Вне допуска|Плотность|0,700|0,000|кг/м3",
                           "2025-06-10 10:00:05.000||AlarmCode = 60|||"}));
    EXPECT_FALSE(state.reports.NoAlarms);

    ViewerState everyMinute = controller('A');
    // The bytes 3f 33 33 33 are 0.7 when read highest byte first. Read the other way they are
    // 0x3333333f, about 0.00000004, which three decimals print as 0,000.
    everyMinute.context.PollPeriod = 1min;
    EXPECT_EQ(fill(Av_pr23, everyMinute).value(0).cells.value(3), QStringLiteral("0,000"))
        << "a pipe polled every minute reads the lowest byte first";
}

TEST_F(ViewerEventsChromatograph, InterventionRecordsFillListAndStrVm23)
{
    ViewerState state = controller('U');
    EXPECT_EQ(fill(Vm_pr23, state),
              (QList<ViewRow>{{"10.06", {"10:00:00", "Скорость", "9600", "19200", "бит/с", "OPER"}},
                              {"10.06", {"10:00:01", "Вход 4", "", "", "град.Целс", "OPER"}}}));
    EXPECT_EQ(workRows("StrVm23", "Dat, Stroka1, Star, Nov, EdIzm, Polz"),
              (QStringList{"2025-06-10 10:00:00.000|Скорость|9600|19200|бит/с|OPER",
                           "2025-06-10 10:00:01.000|Вход 4|||град.Целс|OPER"}));
    EXPECT_FALSE(state.reports.NoInterventions);
}

TEST_F(ViewerEventsChromatograph, AFillWhileAReportIsBuiltAddsNoRows)
{
    ViewerState state = controller('A');
    // The busy flag holds back the list rows alone: both records still reach StrAv23, and NoAlarms
    // stays false because the period does have alarms.
    state.view.ReportBusy = true;
    EXPECT_TRUE(fill(Av_pr23, state).isEmpty());
    EXPECT_EQ(workRows("StrAv23", "Dat").size(), 2);
    EXPECT_FALSE(state.reports.NoAlarms);

    ViewerState otherDay = controller('U');
    // Both ends move together, so the period keeps its length and now misses the stored records.
    // The fill must then raise NoInterventions and leave StrVm23 without rows.
    otherDay.view.PeriodStart = otherDay.view.PeriodStart.addDays(1);
    otherDay.view.PeriodEnd = otherDay.view.PeriodEnd.addDays(1);
    EXPECT_TRUE(fill(Vm_pr23, otherDay).isEmpty());
    EXPECT_TRUE(otherDay.reports.NoInterventions);
    EXPECT_TRUE(workRows("StrVm23", "Dat").isEmpty());
}

} // namespace
} // namespace qm::viewer::test
