// The three live windows on a display, for docs/screenshots/.
#include "viewer/mainwindow/tests/livewindowsupport.h"

#include "testsupport/screenshot.h"
#include "viewer/mainwindow/operwindow.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// Both the flow limits of pipe 21 and the hours 07:00 and 08:00 are stored before a window opens,
// so the pictures have limits and polls to show. The sizes are fixed because a picture depends on
// them.
TEST_F(ViewerLiveWindow, Screenshots)
{
    setFlowLimits(21, 10, 20);
    storeHours(QDateTime(kNow.date(), QTime(7, 0)), 2);
    window->resize(1000, 560);
    window->show();
    ASSERT_TRUE(pumpUntil([&] { return window->pipeTree()->topLevelItemCount() >= 1; }, 5s));

    window->viewRoutines().run(QString::fromLatin1(routine::OperMgnClick));
    live->resize(980, 260);
    qm::test::expectScreenshot(live, QStringLiteral("viewer_live_values"));
    live->Button3Click();

    TFOper *oper = window->operWindow();
    // Called directly, since routine::OperHourClick runs this window modally and would not return
    // until it was closed, leaving no moment for the picture.
    oper->FOperP(false);
    oper->resize(900, 260);
    qm::test::expectScreenshot(oper, QStringLiteral("viewer_last_two_polls"));
    oper->hide();

    window->viewRoutines().run(QString::fromLatin1(routine::history));
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_poll_history"));
}

} // namespace
} // namespace qm::viewer::test
