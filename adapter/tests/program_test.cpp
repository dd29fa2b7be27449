// The kalmet program among its partners: it joins a running complex, refuses to
// run twice, and on its end tells the network server and the packet buffer to quit.
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/winmsg/winmsg.h"

#include <QProcess>

#include <memory>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

QString caption(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The test run has to set this variable; when it is empty, QDir stands for the current directory.
QString program(const char *name)
{
    return QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QLatin1String(name));
}

// Runs real programs in the test's home folder and owns their processes until the end of the test.
class Program : public AdapterTest {
  protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        // The settings are written before any program starts, since each one runs with the home
        // folder as its working directory.
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[view]\nnakopl=20\n");
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor1]\nIPServ=1\n");
    }
    void TearDown() override
    {
        // Each child is killed and waited for before the base class tears down, including those a
        // failed assertion left running.
        for (const std::unique_ptr<QProcess> &process : processes_) {
            process->kill();
            process->waitForFinished(5000);
        }
        AdapterTest::TearDown();
    }

    QProcess &start(const QString &path, const QStringList &arguments)
    {
        // The vector holds pointers, so references handed out earlier stay valid when a later
        // start makes it grow.
        processes_.push_back(std::make_unique<QProcess>());
        QProcess &process = *processes_.back();
        process.setWorkingDirectory(homePath());
        process.start(path, arguments);
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }

    // A partner's window in a program of its own that prints what it receives.
    QProcess &startStandIn(const char16_t *partner)
    {
        QProcess &standIn =
            start(program("winmsgtool"), {QStringLiteral("listen"), QStringLiteral("--caption"), caption(partner)});
        // Waiting for the window ensures that an adapter started afterwards can find this partner
        // already running.
        EXPECT_NE(process::WaitForWindow(QString(), caption(partner), 10s), 0u);
        return standIn;
    }

    QProcess &startKalmet() { return start(program("kalmet"), {}); }

    static winmsg::Hwnd waitForKalmet()
    {
        return process::WaitForWindow(QStringLiteral("TAdapter"), caption(Caption::Adapter), 20s);
    }

    // What a stand-in printed when told to quit by `sender`.
    static QString quitLine(qint64 sender)
    {
        // 0x12 is WM_QUIT. The pid ties the message to one adapter process, so a quit from another
        // sender does not match.
        return QStringLiteral("posted msg=0x12 wParam=0x0 lParam=0x0 pid=%1").arg(sender);
    }

  private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(Program, JoinsARunningComplexAndTellsItsPartnersToQuitAtTheEnd)
{
    QProcess &server = startStandIn(Caption::NetServer);
    QProcess &buffer = startStandIn(Caption::PacketBuffer);
    QProcess &kalmet = startKalmet();
    // The pid is taken while the process runs, because QProcess reports 0 once it has ended.
    const qint64 kalmetPid = kalmet.processId();
    const winmsg::Hwnd hwnd = waitForKalmet();
    ASSERT_NE(hwnd, 0u);
    EXPECT_EQ(winmsg::EnumWindows(QString(), caption(Caption::NetServer)).size(), 1)
        << "a running network server is not started again";

    // WM_QUIT ends the message loop without a close of the window; the other test takes the
    // WM_CLOSE way.
    ASSERT_TRUE(winmsg::PostMessage(hwnd, WM_QUIT, 0, 0));
    ASSERT_TRUE(kalmet.waitForFinished(20000));
    EXPECT_EQ(kalmet.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kalmet.exitCode(), 0);
    for (QProcess *partner : {&server, &buffer}) {
        ASSERT_TRUE(partner->waitForFinished(10000)) << "the partner was told to quit";
        const QString received = QString::fromLocal8Bit(partner->readAllStandardOutput());
        EXPECT_TRUE(received.contains(quitLine(kalmetPid))) << received.toStdString();
    }
}

TEST_F(Program, ASecondAdapterEndsAtOnceAndClosingTheWindowEndsTheFirst)
{
    QProcess &buffer = startStandIn(Caption::PacketBuffer);
    QProcess &first = startKalmet();
    const qint64 firstPid = first.processId();
    const winmsg::Hwnd hwnd = waitForKalmet();
    // The first adapter's window must be up before the second starts, or it would be open which of
    // the two finds the other.
    ASSERT_NE(hwnd, 0u);

    QProcess &second = startKalmet();
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // The window left is the first adapter's, so the second's exit did not take it down.
    EXPECT_EQ(winmsg::EnumWindows(QString(), caption(Caption::Adapter)).size(), 1);

    ASSERT_TRUE(winmsg::PostMessage(hwnd, WM_CLOSE, 0, 0));
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    ASSERT_TRUE(buffer.waitForFinished(10000));
    const QString received = QString::fromLocal8Bit(buffer.readAllStandardOutput());
    // The first adapter's pid is expected: a quit sent by the second as it ended would carry a
    // different one.
    EXPECT_TRUE(received.contains(quitLine(firstPid))) << received.toStdString();
}

} // namespace
} // namespace qm::adapter::test
