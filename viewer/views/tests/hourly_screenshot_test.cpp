// An hourly month list on a real display, as the main window shows it in MyList2
// under its two title lines.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/views/tests/hourlysupport.h"
#include "viewer/views/tests/listwindow.h"

namespace qm::viewer::test {
namespace {

TEST_F(HourlyViewTest, ViewerHourlyMonthListScreenshot)
{
    qm::test::application();
    std::vector<HourValues> hours;
    for (int day = 1; day <= 3; ++day) {
        for (int hour = 9; hour < 13; ++hour)
            hours.push_back({.start = marchAt(day, hour),
                             .volume = float(1000 + 125 * day + 10 * hour),
                             .dp = 0.25F * float(hour),
                             .pressure = 3.25F,
                             .temperature = 4.5F + 0.25F * float(hour),
                             .density = 0.7285F});
    }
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
    // Twelve hours, two day footers of three rows, the last day's and the month's totals.
    EXPECT_EQ(shown.list->rowCount(), 12 + 2 * 3 + 4 + 2);
    shown.window.resize(1100, 560);
    qm::test::expectScreenshot(&shown.window, QStringLiteral("viewer_hourly_month_list"));
}

} // namespace
} // namespace qm::viewer::test
