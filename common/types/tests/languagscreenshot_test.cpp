// The viewer's main window in English with the caption table the build made.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "testsupport/screenshot.h"
#include "testsupport/typestables.h"

#include <QAction>

namespace qm::viewer::test {
namespace {

using TypesParamListsScreenshot = ViewerWindowTest;

TEST_F(TypesParamListsScreenshot, MainWindowInEnglishWithTheBuiltCaptionTable)
{
    identifyComputer(QTime(10, 0));
    ASSERT_TRUE(qm::test::installTypesTables(homePath()));
    // The capture opens before the window is made, because the check below is about what the start
    // logs; opened later, it would miss a complaint and the check would pass.
    LogCapture log(lcViewer());
    const auto window = makeWindow(UiLanguage::English);
    EXPECT_FALSE(log.contains(QStringLiteral("Languag"))) << "the start complains of the caption table";
    EXPECT_EQ(actionOf(window.get(), "N1")->text(), QStringLiteral("View"));
    EXPECT_EQ(actionOf(window.get(), "N2")->text(), QStringLiteral("Reports"));
    window->resize(1000, 640);
    window->show();
    // The condition is never true, so the wait runs to its 300 ms limit and the window can lay out
    // and paint before its picture is taken.
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_english_types"));
}

} // namespace
} // namespace qm::viewer::test
