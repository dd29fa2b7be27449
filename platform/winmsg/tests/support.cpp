/*
 * Sets up the surroundings in which window-message tests run against real peer processes. SetUp()
 * points the environment at a temporary folder, startPeer() launches a program that inherits it
 * and waits for its window, and TearDown() ends the processes held in peers_. The order matters: a
 * peer started before the variables are set would not see them.
 */
#include "platform/winmsg/tests/support.h"

#include "platform/process/process.h"
#include "testsupport/timelimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace qm::winmsg::test {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they must live as long as the object,
    // which is never deleted here.
    static int argc = 1;
    static char name[] = "winmsg_tests";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

Hwnd waitForWindow(const QString &className, const QString &caption, std::chrono::milliseconds timeout)
{
    return process::WaitForWindow(className, caption, qm::test::timeLimit(timeout));
}

long long millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

void MessagesTest::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(temporary_.isValid());
    ASSERT_TRUE(QDir(temporary_.path()).mkpath(QStringLiteral("home")));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    qputenv("QUELMAR_HOME", QFile::encodeName(homeDir()));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(QFileInfo(peerProgram()).absolutePath()));
}

void MessagesTest::TearDown()
{
    for (const std::unique_ptr<QProcess> &peer : peers_) {
        peer->kill();
        peer->waitForFinished(5000);
    }
    peers_.clear();
}

QString MessagesTest::runtimeDir() const
{
    return temporary_.filePath(QStringLiteral("run"));
}

QString MessagesTest::homeDir() const
{
    return temporary_.filePath(QStringLiteral("home"));
}

QString MessagesTest::peerProgram()
{
    return QStringLiteral(WINMSG_PEER);
}

Hwnd MessagesTest::startPeer(const QString &className, const QString &caption, const QStringList &more,
                             QProcess **process)
{
    auto peer = std::make_unique<QProcess>();
    peer->setProcessChannelMode(QProcess::ForwardedChannels);
    peer->start(peerProgram(),
                QStringList{QStringLiteral("--class"), className, QStringLiteral("--caption"), caption} + more);
    EXPECT_TRUE(peer->waitForStarted(5000));
    if (process)
        *process = peer.get();
    // Stored before the wait, so TearDown() ends the process even when its window does not come.
    // The pointer handed out through `process` stays owned by peers_ and is not for the caller to
    // delete.
    peers_.push_back(std::move(peer));
    const Hwnd hwnd = waitForWindow(className, caption);
    EXPECT_NE(hwnd, 0u) << "the peer's window did not come";
    return hwnd;
}

} // namespace qm::winmsg::test
