// The viewer program itself: a second start brings the running viewer forward and
// ends, and the first one closes on WM_CLOSE.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/winmsg/winmsg.h"

#include <QProcess>

namespace qm::viewer::test {
namespace {

using ViewerStartupProgram = ViewerWindowTest;

QString viewerClass() { return QString::fromUtf16(Caption::ViewerClass); }
QString viewerCaption() { return QString::fromUtf16(Caption::Viewer); }

TEST_F(ViewerStartupProgram, ASecondInstanceBringsTheFirstForwardAndEnds)
{
    identifyComputer(QTime(10, 0));
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setWorkingDirectory(homePath());
    first.start(QStringLiteral(VIRDANE_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    const winmsg::Hwnd window = process::WaitForWindow(viewerClass(), viewerCaption(), 20s);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(pumpUntil([&] { return winmsg::IsWindowVisible(window); }));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VIRDANE_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(winmsg::EnumWindows(viewerClass(), viewerCaption()).size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(winmsg::SendMessage(window, WM_CLOSE, 0, 0).answered());
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0'));
}

} // namespace
} // namespace qm::viewer::test
