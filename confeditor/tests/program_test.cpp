/*
 * Runs the built program as separate processes and watches it from outside: by its window, its
 * exit code and the ini file it leaves behind. Each test starts it through startUlmaro(), waits
 * for the main window, sends WM_CLOSE and waits for the process to end before it checks the
 * results.
 */
#include "common/pollhistorymap.h"
#include "confeditor/texts.h"
#include "confeditor/ui/program.h"
#include "platform/process/process.h"
#include "platform/winmsg/tests/support.h"

#include <QDir>
#include <QFile>

namespace qm::confeditor {
namespace {

using namespace winmsg::test;

// The ulmaro program itself, on a home and runtime folder of the test's own.
class UlmaroTest : public MessagesTest {
  protected:
    // Also ends programs left running when an ASSERT stopped a test early. This comes before the
    // base class tears down its own part.
    void TearDown() override
    {
        for (const std::unique_ptr<QProcess> &program : started_) {
            program->kill();
            program->waitForFinished(5000);
        }
        MessagesTest::TearDown();
    }

    QProcess *startUlmaro(const QStringList &arguments)
    {
        auto &program = started_.emplace_back(std::make_unique<QProcess>());
        // Lets the program's output appear in the output of the test run.
        program->setProcessChannelMode(QProcess::ForwardedChannels);
        program->start(QStringLiteral(ULMARO_PROGRAM), arguments);
        EXPECT_TRUE(program->waitForStarted(5000));
        // The pointer stays valid when more programs are started, since a growing vector moves the
        // unique_ptrs and not the processes they own.
        return program.get();
    }

    static winmsg::Hwnd waitForMainWindow()
    {
        // Class and caption must both match, because another program's window may have the same
        // caption.
        return process::WaitForWindow(QString::fromUtf16(kWindowClass), QString::fromUtf16(text::MainCaption), 10s);
    }

    static QString caption() { return QString::fromUtf16(text::MainCaption); }

  private:
    std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(UlmaroTest, ASecondStartLeavesTheFirstWindowAloneAndEnds)
{
    // The configurator of the viewer's settings shows the same caption.
    ASSERT_NE(startPeer(QStringLiteral("Sorvane"), caption(), {QStringLiteral("--visible")}), 0u);

    QProcess *first = startUlmaro({});
    const winmsg::Hwnd window = waitForMainWindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(pumpUntil([&] { return winmsg::IsWindowVisible(window); }));

    QProcess *second = startUlmaro({});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The peer has this caption but is not counted, as its window class differs. One match means
    // that the second start added no window.
    EXPECT_EQ(winmsg::EnumWindows(QString::fromUtf16(kWindowClass), caption()).size(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);

    EXPECT_TRUE(winmsg::SendMessage(window, WM_CLOSE, 0, 0).answered());
    ASSERT_TRUE(first->waitForFinished(10000));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(UlmaroTest, TheFirstArgumentNamesTheFileToEdit)
{
    const QString site = QDir(homeDir()).filePath(QStringLiteral("my site"));
    ASSERT_TRUE(QDir().mkpath(site));
    const QString path = QDir(site).filePath(QStringLiteral("ombrel.ini"));

    // The folder name contains a blank, so the path must arrive as one argument. The second
    // argument has no effect.
    QProcess *program = startUlmaro({path, QStringLiteral("ignored")});
    const winmsg::Hwnd window = waitForMainWindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(winmsg::SendMessage(window, WM_CLOSE, 0, 0).answered());
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitCode(), 0);

    const ombrel::Ombrel ini(path, ombrel::Reader::ConfigEditor);
    // The file did not exist before, so these values come from this one run of the program.
    EXPECT_EQ(ini.modules().readText(ombrel::modules::db_cfg, QString()), "sorvane.exe");
    EXPECT_EQ(ini.modules().readText(ombrel::modules::history, QString()), "Scan.hst");
    EXPECT_EQ(PollHistoryMap::filePath(ini), QDir(site).filePath(QStringLiteral("Scan.hst")));
    EXPECT_EQ(ini.groups().read(ombrel::groups::OnePageToDB), 1);
    EXPECT_TRUE(ini.windows().has(ombrel::windows::cx));
    EXPECT_TRUE(ini.windows().has(ombrel::windows::cy));
    // No second ini file may appear in the home folder when another one was named.
    EXPECT_FALSE(QFile::exists(QDir(homeDir()).filePath(QStringLiteral("ombrel.ini"))));
}

} // namespace
} // namespace qm::confeditor
