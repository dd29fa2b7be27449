// The main window with each view of the demo's data, as the operator opens it with
// the mouse.
#include "viewer/mainwindow/tests/demodata.h"

#include "testsupport/screenshot.h"

namespace qm::viewer::test {
namespace {

// One window serves all the views in turn, so each picture also shows that nothing of the view
// before it is left behind.
class ViewerDesktopScreenshot : public ViewerOnTheDemosData {
  protected:
    void SetUp() override
    {
        ViewerOnTheDemosData::SetUp();
        showDemo();
    }

    void expectShown(const char *name)
    {
        // The condition is never true, so this runs the event loop for the full 200 ms and lets
        // pending layout and painting finish before the picture is taken.
        pumpUntil([] { return false; }, 200ms);
        qm::test::expectScreenshot(window.get(), QLatin1String(name));
    }
};

TEST_F(ViewerDesktopScreenshot, EachViewOfTheDemosData)
{
    // The pipe is the computer's number × 10 + its run: 11 is run 1 of computer 1, 200011 run 1 of
    // computer 20001.
    const struct {
        int pipe;
        bool month;
        const char *item;
        const char *name;
    } views[] = {
        {11, true, "DailyData", "viewer_main_daily"},
        {11, false, "N4", "viewer_main_operative"},
        {10051, false, "N50", "viewer_main_hourly"},
        {11, true, "Alarms", "viewer_main_alarms"},
        {21, true, "Interventions", "viewer_main_interventions"},
        {11, true, "DailyAlarmData", "viewer_main_daily_alarms"},
        {11, false, "N7", "viewer_main_static"},
        {11, false, "N8", "viewer_main_instant"},
        {200011, true, "DailyData", "viewer_main_daily_calling_in"},
        {200011, true, "DailyAlarmData", "viewer_main_alarm_situations"},
        {21, false, "N62", "viewer_main_poll_history"},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.name);
        // The pipe comes first because the menu's items depend on it, and the period is set before
        // the item runs the view.
        selectPipe(view.pipe);
        monthMode(view.month);
        runFromViewMenu(view.item);
        expectShown(view.name);
    }
}

} // namespace
} // namespace qm::viewer::test
