/*
 * Counts a widget's paints and records the count at the moment of the call, to show that the call
 * follows a paint and is not repeated.
 */
#include "platform/ui/showcommand.h"
#include "testsupport/application.h"
#include "testsupport/eventpump.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

class CountedPaints : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// The call comes after the window's first paint, once, and not before it is shown.
TEST(AfterFirstPaint, CallsOnceWhenTheWindowHasBeenPainted)
{
    test::application();
    CountedPaints window;
    std::vector<int> paintsAtCall;
    afterFirstPaint(&window, [&] { paintsAtCall.push_back(window.paints); });
    // The condition is never true, so this simply pumps events for 50 ms.
    test::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(paintsAtCall.empty()) << "a hidden window is never painted";

    window.show();
    ASSERT_TRUE(test::pumpUntil([&] { return !paintsAtCall.empty(); }));
    EXPECT_GE(paintsAtCall.front(), 1);
    // Asks for another paint, which must not bring a second call.
    window.update();
    test::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(paintsAtCall.size(), 1u);
}

} // namespace
} // namespace qm::ui
