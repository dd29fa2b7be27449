// The chromatograph controller's daily view with its status column as the main
// window shows it, and the details dialog of a 5-minute record.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/chromlist.h"
#include "viewer/views/tests/chromsupport.h"
#include "viewer/views/tests/listwindow.h"

#include <QListWidget>

namespace qm::viewer::test {
namespace {

TEST_F(ViewerChrom, DailyListWithStatusScreenshot)
{
    qm::test::application();
    QByteArray days;
    // What component 2 gains each day component 9 loses, so the sum stays at 99.87: day 10 has
    // 1.00 and 93.40.
    for (int day = 1; day <= 10; ++day) {
        const ChromValues gas = composition({{1, 0.05},
                                             {2, 0.9 + 0.01 * day},
                                             {3, 0.12},
                                             {4, 0.14},
                                             {5, 0.01},
                                             {6, 0.03},
                                             {7, 0.02},
                                             {8, 1.1},
                                             {9, 93.5 - 0.01 * day},
                                             {10, 0.4},
                                             {11, 3.6}});
        // Each record ends where the next begins, and only day 4 has a status other than 0.
        days += totalsRecord(at(4, day, 10), at(4, day + 1, 10), day == 4 ? 0x06 : 0, gas);
    }
    store('D', days);
    views->state.view.ChromStatusMode = true;
    views->state.context.CurPipeName = QStringLiteral("ГРС Хром");
    ListWindow shownIn;
    ViewServices shown = shownIn.shownHere(views->services);
    // These views get services that lead to this test's own window, and a routine table of their
    // own, so the run fills the list of shownIn.
    ChromatographViews inWindow(shown, {});
    ViewRoutines here;
    inWindow.registerIn(here);
    here.run(QString::fromLatin1(routine::Sytki23));
    ASSERT_EQ(shownIn.list->rowCount(), 10);
    // Rows count from 0, so row 3 is day 4, the one stored with status 0x06.
    EXPECT_EQ(shownIn.list->cell(3, 3), QStringLiteral("0x06"));
    shownIn.window.resize(1000, 380);
    qm::test::expectScreenshot(&shownIn.window, QStringLiteral("viewer_chrom_daily_status"));
}

TEST_F(ViewerChrom, InstantDetailsScreenshot)
{
    qm::test::application();
    views->state.context.ChromType = 2;
    // The selected day has to be that of the record stored below, the 5th.
    views->state.view.DayMode = true;
    views->state.view.SelDay = 5;
    views->state.view.ChromStatusMode = true;
    store('M', analysisRecord(at(4, 5, 12), 0x44, 0x0009));
    show(routine::mgnov23);
    // Row 0 is there only after the list has been shown; an empty result stops the test before it
    // is dereferenced.
    const std::optional<ChromStatusDetails> details = detailsOfRow(0);
    ASSERT_TRUE(details);
    TSta dialog;
    fillStatusDetails(dialog, *details);
    EXPECT_EQ(dialog.ListBox2->count(), 3);
    // Only the width is fixed; the height stays the dialog's own.
    dialog.resize(420, dialog.height());
    qm::test::expectScreenshot(&dialog, QStringLiteral("viewer_chrom_details"));
}

} // namespace
} // namespace qm::viewer::test
