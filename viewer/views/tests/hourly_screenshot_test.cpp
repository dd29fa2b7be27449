// An hourly month list on a real display, as the main window shows it in MyList2
// under its two title lines.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/views/tests/hourlysupport.h"
#include "viewer/views/tests/listwindow.h"

namespace qm::viewer::test {
namespace {

// The month's first gas day: the hours of 2 March before the contract hour (09:00)
// close the day of 1 March, each day's total says which of its hours it lacks, and
// the month's total which days.
TEST_F(HourlyViewTest, ViewerHourlyMonthListScreenshot)
{
    qm::test::application();
    std::vector<HourValues> hours;
    for (int hour = 0; hour <= 12; ++hour)
        hours.push_back({.start = marchAt(2, hour),
                         .volume = float(1000 + 10 * hour),
                         .dp = 0.25F * float(hour),
                         .pressure = 3.25F,
                         .temperature = 4.5F + 0.25F * float(hour),
                         .density = 0.7285F});
    storeRecords(kFirmware30, 'r', "hourCorr", hours);
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.view.DayMode = false;
    state.view.MonthMode = true;
    state.context.DensityInputPresent = true;
    state.context.QuantityWord = QStringLiteral("Объем газа");
    state.context.MediumText = QStringLiteral(" (природный газ)");
    showInCubicMetres(true);

    ListWindow shown;
    ViewServices services = shown.shownHere(views->services);
    state.view.CurDataKind = 'r';
    runView(services, HourSpec(state, ViewChecks{}), hour);
    // Nine hours of 1 March's gas day and its footer with the hours it lacks, four of
    // 2 March's with its own, the month's total with the days it lacks.
    EXPECT_EQ(shown.list->rowCount(), 9 + 4 + 4 + 5 + 3);
    EXPECT_EQ(shown.list->cell(0, 0), QStringLiteral("02.03"));
    EXPECT_EQ(shown.list->cell(11, 0), state.texts.TxtNoDataLower);
    EXPECT_EQ(shown.list->cell(11, 1), QStringLiteral("09:00"));
    shown.window.resize(1100, 640);
    shown.list->scrollToTop();
    qm::test::expectScreenshot(&shown.window, QStringLiteral("viewer_hourly_month_list"));
}

} // namespace
} // namespace qm::viewer::test
