// An hourly month list on a real display, as the main window shows it in MyList2
// under its two title lines.
#include "platform/ui/reportlist.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/tests/hourlysupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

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

    QMainWindow window;
    MainMenus menus(&window);
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(central);
    auto *subtitle = new QLabel(central);
    auto *list = new ui::ReportList(central);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(list);
    window.setCentralWidget(central);
    QTreeWidget tree;
    ViewDisplay display({.window = &window,
                         .list = list,
                         .tree = &tree,
                         .title = title,
                         .subtitle = subtitle,
                         .menus = &menus,
                         .graphShown = {},
                         .redrawGraph = {},
                         .language = UiLanguage::Russian});
    const ViewServices &services = views->services;
    ViewServices shown{services.state,   services.varpel, services.work,   services.search,
                       services.dialogs, display,         services.checks, services.objectReportLines,
                       services.members, services.pipeStorages};
    state.view.CurDataKind = 'r';
    runView(shown, HourSpec(state), hour);
    // Twelve hours, two day footers of three rows, the last day's and the month's totals.
    EXPECT_EQ(list->rowCount(), 12 + 2 * 3 + 4 + 2);
    window.resize(1100, 560);
    qm::test::expectScreenshot(&window, QStringLiteral("viewer_hourly_month_list"));
}

} // namespace
} // namespace qm::viewer::test
