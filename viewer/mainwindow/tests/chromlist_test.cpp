// Ctrl+S in the main window's MyList2 reaches the chromatograph views: it shows the
// current view again with its status columns; other keys and families pass.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/ui/reportlist.h"

#include <QApplication>
#include <QKeyEvent>

namespace qm::viewer::test {
namespace {

class ViewerChromWindow : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        window = makeWindow();
        window->viewRoutines().add(QString::fromLatin1(routine::CalKach23), [this] { ++calibrationRuns; });
        window->state().context.DeviceFamily = FamilyCode::PelmarkController;
        window->state().view.CurDataKind = 'Q';
    }

    void press(Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_S, modifiers, QStringLiteral("s"));
        QApplication::sendEvent(window->valueList(), &key);
    }

    std::unique_ptr<TTarvenix> window;
    int calibrationRuns = 0;
};

TEST_F(ViewerChromWindow, CtrlSInTheListShowsTheViewAgainWithItsStatus)
{
    press(Qt::ControlModifier);
    EXPECT_TRUE(window->state().view.ChromStatusMode);
    EXPECT_EQ(calibrationRuns, 1);

    press(Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::NoModifier);
    window->state().context.DeviceFamily = FamilyCode::MireldaProtocol;
    press(Qt::ControlModifier);
    EXPECT_TRUE(window->state().view.ChromStatusMode);
    EXPECT_EQ(calibrationRuns, 1);
}

} // namespace
} // namespace qm::viewer::test
