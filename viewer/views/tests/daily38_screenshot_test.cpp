// The daily view of newer firmware on a real display: a board-27 meter run's month
// as the main window shows it in MyList2 under its two title lines.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/views/tests/daily38support.h"
#include "viewer/views/tests/listwindow.h"

namespace qm::viewer::test {
namespace {

TEST_F(ViewerNewerDaily, MonthListScreenshot)
{
    // The application object must exist before the first widget is created.
    qm::test::application();
    std::vector<std::pair<QDateTime, Values>> days;
    // Remainders of the day number make the values vary and still repeat exactly at each run: the
    // volume is 1900 on day 4 and 1800 on day 5, and days 3, 6 and 9 carry alarm values.
    for (int day = 1; day <= 10; ++day) {
        const double volume = 1800.0 + 25.0 * (day % 5);
        days.push_back({at(3, day, 9),
                        {{"Rasx", volume},
                         {"Perep", volume * 1.08},
                         {"Davl", 3.4 + 0.05 * (day % 4)},
                         {"Temp", 6.0 + 0.5 * (day % 6)},
                         {"Plotn", 0.72},
                         {"Teplo", 33.5},
                         {"Energy", volume * 0.0335},
                         {"SchN", 12},
                         {"SchF", 1000.0 * day},
                         {"QSU", day % 3 == 0 ? 12.5 : 0},
                         {"QRU", day % 3 == 0 ? 13.5 : 0},
                         {"DlitAv", day % 3 == 0 ? 1800 : 0}}});
    }
    storeRecords(kBoard27v40, days);
    selectPipe(kBoard27v40);
    meterRun(1);
    PipeContext &c = views->state.context;
    c.Cmd8b96Bit1 = c.Cmd8b96Bit3 = true;
    c.MediumText = QStringLiteral(" (природный газ)");
    selectMonth(3);

    ListWindow shownIn;
    // The services of the fixture are redirected to this window, so the view called next fills its
    // real list and title.
    ViewServices shown = shownIn.shownHere(views->services);
    Sytki38(shown, DailyReserve{*reserve, views->feedback});
    // Ten days, two separators and the total row.
    EXPECT_EQ(shownIn.list->rowCount(), 10 + 3);
    EXPECT_TRUE(shownIn.title->text().contains(QStringLiteral("Выч. № 11")));
    // A fixed size keeps the picture comparable with the stored one.
    shownIn.window.resize(1100, 460);
    qm::test::expectScreenshot(&shownIn.window, QStringLiteral("viewer_daily38_list"));
}

} // namespace
} // namespace qm::viewer::test
