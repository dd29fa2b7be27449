// Messages from other programs through the real message layer: the configurator's
// settings-changed notice and the dispatcher's automatic report requests, sent by
// winmsgtool from a process of its own.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "common/messages.h"

#include <QAction>
#include <QProcess>
#include <QTimer>

namespace qm::viewer::test {
namespace {

using ViewerMessages = ViewerWindowTest;

// Sends the message with winmsgtool while this program's window answers; what the
// tool printed. The tool ends by itself once answered or past its send deadline:
// the wait gives it that deadline twice over, for its start on a loaded machine.
QString sendFromAnotherProcess(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(WINMSGTOOL), QStringList{QStringLiteral("send"), QStringLiteral("--class"),
                                                       QStringLiteral("TTarvenix")} +
                                               arguments);
    EXPECT_TRUE(pumpUntil([&] { return tool.state() == QProcess::NotRunning; }, 2 * winmsg::kDefaultSendTimeout));
    return QString::fromUtf8(tool.readAll()).trimmed();
}

TEST_F(ViewerMessages, SettingsChangedSetsTheRefreshPeriodAndDisablesArchivingOnAWorkstation)
{
    identifyComputer(QTime(10, 0));
    writeViewerIni("[view]\nMode=Workstation\nRefresh=0\n");
    const auto window = makeWindow();
    ASSERT_TRUE(window->Timer1->isActive());

    EXPECT_EQ(sendFromAnotherProcess({QStringLiteral("--msg"), QStringLiteral("0x800")}), "answered 0");
    EXPECT_FALSE(window->Timer1->isActive()) << "Refresh 0 stops the refresh";
    EXPECT_FALSE(actionOf(window.get(), "N13")->isEnabled());

    writeViewerIni("[view]\nMode=Workstation\nRefresh=30\n[Firma]\nName_F=Gas plc\n");
    sendFromAnotherProcess({QStringLiteral("--msg"), QStringLiteral("0x800")});
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 30000);
    EXPECT_EQ(window->state().settings.FirmName, QStringLiteral("Gas plc"));
    EXPECT_EQ(window->state().settings.RefreshSeconds, 30);
}

TEST_F(ViewerMessages, SettingsChangedToWorkstationKeepsTheDispatchComputersMode)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow();
    writeViewerIni("[view]\nMode=Workstation\nRefresh=30\n");
    sendFromAnotherProcess({QStringLiteral("--msg"), QStringLiteral("0x800")});
    EXPECT_FALSE(actionOf(window.get(), "N13")->isEnabled());
    EXPECT_TRUE(actionOf(window.get(), "N13")->isVisible());
    EXPECT_FALSE(window->state().settings.WorkstationMode);
    EXPECT_FALSE(window->Timer1->isActive()) << "the refresh runs on a workstation only";
}

TEST_F(ViewerMessages, AnAutomaticReportRequestOfTheDispatcherIsQueuedAtOnce)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow();
    LogCapture log(lcViewer());
    const std::optional<AutoReportRequest::Message> message = AutoReportRequest::pack({1005, 2, '1'});
    ASSERT_TRUE(message);

    // winmsgtool owns no window of the dispatcher.
    EXPECT_EQ(sendFromAnotherProcess({QStringLiteral("--msg"), QString::number(WM_AUTO_REPORT),
                                      QStringLiteral("--wparam"), QString::number(message->wParam),
                                      QStringLiteral("--lparam"), QString::number(message->lParam)}),
              "answered 0");
    EXPECT_TRUE(log.contains(QStringLiteral("does not own the window \"Teskar\"")));
    EXPECT_FALSE(window->TimeReport->isActive());

    winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher));
    const winmsg::SendResult sent =
        winmsg::SendMessage(window->endpoint().hwnd(), WM_AUTO_REPORT, message->wParam, message->lParam);
    EXPECT_EQ(sent.status, winmsg::SendStatus::Answered);
    EXPECT_EQ(sent.result, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("automatic report requested: flow computer 1005, run 2, letter 1")));
    EXPECT_TRUE(window->TimeReport->isActive()) << "answered before the report is made";
    EXPECT_EQ(window->TimeReport->interval(), 1000);
}

} // namespace
} // namespace qm::viewer::test
