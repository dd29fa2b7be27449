// The scanner program among its partners, each in a process of its own: its
// command line decides whether it starts the adapter "KALMET" and shows its window,
// a second instance ends, the adapter gets WM_QUIT at exit unless the packet buffer
// runs, and a dispatcher that offers a request while the scanner sends it the map
// after a reset gets "busy" and no deadlock.
#include "common/captions.h"
#include "common/messages.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"
#include "testsupport/timelimit.h"
#include "windowsfixture.h"

#include <QProcess>

namespace qm::scanner::app::testing {
namespace {

using namespace std::chrono_literals;

const QString kScanner = QString::fromUtf16(Caption::Scanner);
const QString kAdapter = QString::fromUtf16(Caption::Adapter);
const QString kBuffer = QString::fromUtf16(Caption::PacketBuffer);

bool receivedMessage(const QList<winmsg::Message> &messages, std::uint32_t msg, std::uint32_t wParam)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const winmsg::Message &m) { return m.msg == msg && m.wParam == wParam; });
}

class ScannerProgram : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        QDir(homePath()).mkpath(QStringLiteral("programs"));
        qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(path("programs")));
        ASSERT_TRUE(standin::installLauncher(path("programs"), QStringLiteral("kalmet"),
                                             {QStringLiteral("--caption"), kAdapter, QStringLiteral("--record"),
                                              record(kAdapter)}));
    }
    void TearDown() override
    {
        for (const auto &process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
        standin::endWindowOwners(kAdapter);
        standin::endWindowOwners(kBuffer);
        qunsetenv("QUELMAR_PROGRAMS_DIR");
        WindowsTest::TearDown();
    }

    QString record(const QString &caption) const { return path("run") + QLatin1Char('/') + caption + ".txt"; }

    QProcess &start(const QString &program, const QStringList &arguments)
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess &process = *m_processes.back();
        process.setWorkingDirectory(homePath());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(qm::test::timeLimitMs(5s)));
        return process;
    }
    QProcess &startScanner(const QStringList &arguments) { return start(QStringLiteral(QUELMAR_SCANNER), arguments); }
    void startStandin(const QString &caption)
    {
        start(standin::program(), {QStringLiteral("--caption"), caption, QStringLiteral("--record"), record(caption)});
        ASSERT_NE(winmsg::test::waitForWindow(QString(), caption, 10s), 0u);
    }
    // Closes the scanner as the dispatcher does and waits for its end.
    void closeScanner(QProcess &scanner)
    {
        winmsg::PostMessage(winmsg::FindWindow(QString(), kScanner), WM_CLOSE, 0, 0);
        ASSERT_TRUE(scanner.waitForFinished(qm::test::timeLimitMs(20s)));
        EXPECT_EQ(scanner.exitCode(), 0);
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

struct CommandLine {
    QStringList arguments;
    bool adapterStarted;
    bool shown;
};

TEST_F(ScannerProgram, CommandLineDecidesTheAdapterStartAndTheWindow)
{
    const CommandLine cases[] = {
        {{}, true, true},
        // The test desktop has no tray: the hidden start leaves the window minimised in the task bar.
        {{QStringLiteral("0")}, true, true},
        {{QStringLiteral("1")}, false, true},
        {{QStringLiteral("0"), QStringLiteral("1")}, false, true},
    };
    for (const CommandLine &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QFile::remove(record(kAdapter));
        QProcess &scanner = startScanner(c.arguments);
        const winmsg::Hwnd window = winmsg::test::waitForWindow(QString(), kScanner, 20s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(winmsg::test::pumpUntil([&] { return winmsg::IsWindowVisible(window) == c.shown; }, 5s));
        EXPECT_EQ(winmsg::FindWindow(QString(), kAdapter) != 0, c.adapterStarted);
        closeScanner(scanner);
        if (c.adapterStarted) {
            const QList<winmsg::Message> got = standin::readRecord(record(kAdapter));
            EXPECT_TRUE(receivedMessage(got, winmsg::WM_SHOWWINDOW, std::uint32_t(winmsg::ShowCommand::Minimize)));
            // Without the packet buffer the adapter is told to quit with the scanner.
            EXPECT_TRUE(receivedMessage(got, WM_QUIT, 0));
            EXPECT_TRUE(winmsg::test::pumpUntil([] { return winmsg::FindWindow(QString(), kAdapter) == 0; }, 5s));
        }
    }
}

TEST_F(ScannerProgram, RunningAdapterIsNeitherStartedAgainNorQuitWhileThePacketBufferRuns)
{
    startStandin(kAdapter);
    startStandin(kBuffer);
    QProcess &scanner = startScanner({QStringLiteral("0")});
    ASSERT_NE(winmsg::test::waitForWindow(QString(), kScanner, 20s), 0u);
    EXPECT_EQ(winmsg::EnumWindows(QString(), kAdapter).size(), 1);
    closeScanner(scanner);
    const QList<winmsg::Message> got = standin::readRecord(record(kAdapter));
    EXPECT_FALSE(receivedMessage(got, WM_QUIT, 0));
    EXPECT_FALSE(receivedMessage(got, winmsg::WM_SHOWWINDOW, std::uint32_t(winmsg::ShowCommand::Minimize)));
    EXPECT_NE(winmsg::FindWindow(QString(), kAdapter), 0u);
}

TEST_F(ScannerProgram, ASecondStartBringsAMinimisedScannerForwardAndEnds)
{
    // The first scanner is this process's main dialog, minimised by the user.
    open();
    dialog->show();
    dialog->showMinimized();
    ASSERT_TRUE(dialog->isMinimized());
    const winmsg::Hwnd window = winmsg::FindWindow(QString(), kScanner);
    ASSERT_TRUE(winmsg::IsWindowVisible(window)) << "a minimised scanner is still there to be brought forward";

    QProcess &second = startScanner({QStringLiteral("1")});
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return second.state() == QProcess::NotRunning; }, 15s));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(winmsg::test::pumpUntil([&] { return !dialog->isMinimized(); }, 5s));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(winmsg::EnumWindows(QString(), kScanner).size(), 1);
}

TEST_F(ScannerProgram, WithoutATrayTheHiddenStartSaysSoOnceInTheLog)
{
    QProcess scanner;
    scanner.setWorkingDirectory(homePath());
    scanner.start(QStringLiteral(QUELMAR_SCANNER), {QStringLiteral("0")});
    ASSERT_TRUE(scanner.waitForStarted(qm::test::timeLimitMs(5s)));
    const winmsg::Hwnd window = winmsg::test::waitForWindow(QString(), kScanner, 20s);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(winmsg::test::pumpUntil([&] { return winmsg::IsWindowVisible(window); }, 5s));
    winmsg::PostMessage(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(scanner.waitForFinished(qm::test::timeLimitMs(20s)));
    const QString log = QString::fromLocal8Bit(scanner.readAllStandardError());
    EXPECT_EQ(log.count(QLatin1String("no system tray")), 1) << qPrintable(log);
}

TEST_F(ScannerProgram, DispatcherOfferingARequestDuringTheResetMapGetsBusyWithoutDeadlock)
{
    // This test program is the dispatcher: on the map it offers computer 5's request
    // from inside its handler, while the scanner still waits in its send of the map.
    QList<winmsg::Message> maps;
    QList<winmsg::SendResult> offers;
    bool offerOnMap = false;
    winmsg::Window teskar(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher));
    teskar.setHandler([&](const winmsg::Message &m) -> std::int32_t {
        if (m.msg != WM_COPYDATA)
            return 0;
        maps.append(m);
        if (offerOnMap) {
            const std::uint64_t word = std::uint64_t(5) << 36 | std::uint64_t(1) << 34 | std::uint64_t('d') << 26
                                       | std::uint64_t(1) << 25;
            offers.append(winmsg::SendMessage(winmsg::FindWindow(QString(), kScanner), WM_POLL_REQUEST,
                                              std::uint32_t(word), std::uint32_t(word >> 32),
                                              qm::test::timeLimit(15s)));
        }
        return 0;
    });

    QProcess &scanner = startScanner({QStringLiteral("1")});
    const winmsg::Hwnd window = winmsg::test::waitForWindow(QString(), kScanner, 20s);
    ASSERT_NE(window, 0u);
    // The map of the scanner's start.
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return maps.size() == 1; }, 10s));
    EXPECT_EQ(maps[0].data.size(), ChannelMap::kBytes);

    offerOnMap = true;
    const winmsg::SendResult reset = winmsg::SendMessage(window, WM_RESET_POLLING, 0, 0, qm::test::timeLimit(20s));
    ASSERT_TRUE(reset.answered());
    ASSERT_EQ(maps.size(), 2);
    ASSERT_EQ(offers.size(), 1);
    ASSERT_TRUE(offers[0].answered());
    EXPECT_EQ(offers[0].result, 0);

    // Once the reset is over, requests are taken again (computer 7 has no channel: ignored).
    const std::uint64_t ignored = std::uint64_t(7) << 36 | std::uint64_t(1) << 34 | std::uint64_t('i') << 26;
    const winmsg::SendResult after =
        winmsg::SendMessage(window, WM_POLL_REQUEST, std::uint32_t(ignored), std::uint32_t(ignored >> 32), 15s);
    ASSERT_TRUE(after.answered());
    EXPECT_EQ(after.result, 1);
    closeScanner(scanner);
}

} // namespace
} // namespace qm::scanner::app::testing
