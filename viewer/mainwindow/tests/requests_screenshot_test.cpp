// The request menu on a real display: the status bar with a queued request, and
// the gas-parameter dialog filled from the pipe's static parameters.
#include "viewer/mainwindow/tests/requestsupport.h"

#include "testsupport/screenshot.h"

namespace qm::viewer::test {
namespace {

class ViewerRequestsScreenshot : public RequestWindowTest {};

TEST_F(ViewerRequestsScreenshot, TheStatusBarWithAQueuedRequest)
{
    const auto window = workstation();
    window->resize(1000, 640);
    actionOf(window.get(), "N75")->trigger();
    setSlots({{RequestSlot::Daily, 0x1033}});
    window->TimeReqTimer();
    ASSERT_EQ(status(*window), QStringLiteral("Запрос суточных выч.5 тр.1 поставлен в очередь"));
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_request_queued"));
}

TEST_F(ViewerRequestsScreenshot, TheGasParameterDialog)
{
    storeStatic();
    const auto window = workstation();
    actionOf(window.get(), "N74")->trigger();
    setSlots({{RequestSlot::Static, 0x3033}});
    window->TimeReqTimer();
    ASSERT_TRUE(window->gasDialog()->isVisible());
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(window->gasDialog(), QStringLiteral("viewer_gas_write"));
}

} // namespace
} // namespace qm::viewer::test
