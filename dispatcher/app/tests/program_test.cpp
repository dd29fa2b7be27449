// The dispatcher program in a process of its own: a second start brings the
// running dispatcher forward and ends; the program starts the scanner with "0",
// and ends on SIGTERM as by its close button, closing the scanner.
#include "common/captions.h"
#include "common/messages.h"
#include "dispatcher/app/tests/appfixture.h"
#include "platform/process/process.h"

#include <QProcess>

#include <csignal>

namespace qm::dispatcher::app::test {
namespace {

const QString kDispatcher = QString::fromUtf16(Caption::Dispatcher);
const QString kDispatcherClass = QString::fromUtf16(Caption::DispatcherClass);

class Program : public AppTest {
  protected:
    // A check that fails with ASSERT leaves the test body at once, so a dispatcher may still be
    // running here. It is killed and waited for before the fixture under it is taken down.
    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        AppTest::TearDown();
    }

    // Starts the real program in the fixture's home directory, its output forwarded to that of the
    // test. The process belongs to the fixture, so one test can have one at a time.
    QProcess &startDispatcher()
    {
        m_process.setWorkingDirectory(homeDir());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(BRENNICK), {});
        EXPECT_TRUE(m_process.waitForStarted(5000));
        return m_process;
    }

  private:
    QProcess m_process;
};

TEST_F(Program, ASecondStartBringsTheRunningDispatcherForwardAndEnds)
{
    // The dialog in the test's own process plays the running dispatcher.
    openDialog();
    dialog->showMinimized();
    ASSERT_TRUE(dialog->isMinimized());
    QProcess &second = startDispatcher();
    // Events are pumped while waiting, because the window to be brought forward lives in this
    // process.
    ASSERT_TRUE(pumpUntil([&] { return second.state() == QProcess::NotRunning; }, 15s));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(pumpUntil([&] { return !dialog->isMinimized(); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(winmsg::EnumWindows(kDispatcherClass, kDispatcher).size(), 1);
}

TEST_F(Program, StartsTheScannerAndClosesItAtItsEnd)
{
    write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::auto_, 1); });
    provideStandIn(QStringLiteral("scanner"));
    QProcess &dispatcher = startDispatcher();
    ASSERT_NE(process::WaitForWindow(kDispatcherClass, kDispatcher, 20s), 0u);
    // The signal may go out only once the scanner's window is up, or there would be nothing to
    // close.
    ASSERT_NE(process::WaitForWindow(QString(), QString::fromUtf16(Caption::Scanner), 20s), 0u);
    EXPECT_EQ(standInLog(QStringLiteral("scanner")).value(0), QStringLiteral("started 0"));

    ::kill(static_cast<pid_t>(dispatcher.processId()), SIGTERM);
    ASSERT_TRUE(dispatcher.waitForFinished(15000));
    // A process that died of the signal would report CrashExit, so this shows that SIGTERM was
    // handled.
    EXPECT_EQ(dispatcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dispatcher.exitCode(), 0);
    // The stand-in scanner ends on WM_CLOSE.
    EXPECT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)) == 0; }));
    EXPECT_TRUE(ini().windows().has(ombrel::windows::dx));
}

} // namespace
} // namespace qm::dispatcher::app::test
