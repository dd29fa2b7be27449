// Ctrl+S in the main window's MyList2 reaches the chromatograph views: it shows the
// current view again with its status columns; other keys and families pass. The
// focused row of a 5-minute list gives the record the report command passports.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/decoders/controllers.h"
#include "platform/ui/reportlist.h"
#include "viewer/views/tests/chromsupport.h"

#include <QApplication>
#include <QKeyEvent>

namespace qm::viewer::test {
namespace {

// Each test gets a fresh window whose state is set by hand to a Pelmark controller with data kind
// 'Q', the state in which the list takes Ctrl+S. No window is shown, since the keys are sent
// straight to the list.
class ViewerChromWindow : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        window = makeWindow();
        // The routine registered here only counts its runs, so showing the view again appears as
        // calibrationRuns going from 0 to 1, with no stored analysis needed.
        window->viewRoutines().add(QString::fromLatin1(routine::CalKach23), [this] { ++calibrationRuns; });
        window->state().context.DeviceFamily = FamilyCode::PelmarkController;
        window->state().view.CurDataKind = 'Q';
    }

    void press(Qt::KeyboardModifiers modifiers)
    {
        // sendEvent delivers the key before it returns, so a test can check the state and the
        // count right after press().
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

    // The family still fits for these two presses, so only the modifiers can turn them away. The
    // third press has the right keys but another family. Had one of them been taken, the count
    // would be 2.
    press(Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::NoModifier);
    window->state().context.DeviceFamily = FamilyCode::MireldaProtocol;
    press(Qt::ControlModifier);
    EXPECT_TRUE(window->state().view.ChromStatusMode);
    EXPECT_EQ(calibrationRuns, 1);
}

TEST_F(ViewerChromWindow, TheFocusedRowOfA5MinuteListGivesItsRecordTime)
{
    adapter::registerControllerDecoders(decoders, adapter->settings(), *twins, alerts);
    writeOmbrel("[qor6]\ntype=Pelmark\n");
    putIdent(kControllerPipe, {{QStringLiteral("TypeTV"), 4}, {QStringLiteral("TypDan"), 50}});
    const QDateTime first(QDate(2024, 3, 5), QTime(10, 5));
    // The two records are 300 seconds apart, 10:05 and 10:10, both just after the contract hour of
    // 10:00 that is set below for 5 March.
    ASSERT_EQ(sendPacket('M', 1, kController,
                         analysisRecord(first, 0, 0, composition({{9, 99}})) +
                             analysisRecord(first.addSecs(300), 0, 0, composition({{9, 98}}))),
              adapter::PacketIntake::kStored);
    ViewerState &state = window->state();
    state.pipe.CurPipeId = kControllerPipe;
    state.context.CurPipeIdText = QString::number(kControllerPipe);
    state.context.ContractHour = QTime(10, 0);
    state.view.AskChromPresentation = false;
    state.view.DayMode = true;
    state.view.SelYear = 2024;
    state.view.SelMonth = 3;
    state.view.SelDay = 5;
    window->viewRoutines().run(QString::fromLatin1(routine::mgnov23));
    ASSERT_EQ(window->valueList()->rowCount(), 2);
    // Filling the list makes no row current, and without a current row there is no record time to
    // give.
    EXPECT_EQ(window->focusedChromRecordTime(), std::nullopt);

    // Rows count from 0, so row 1 is the second record: 10:05 plus 300 seconds, 10:10.
    window->valueList()->setCurrentCell(1, 0);

    EXPECT_EQ(window->focusedChromRecordTime(), first.addSecs(300));
}

} // namespace
} // namespace qm::viewer::test
