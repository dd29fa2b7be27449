/*
 * Runs the process functions against real programs: a peer that makes windows, and shell scripts
 * written for the test. ProcessTest notes each pid handed to its keep() and kills them all at the
 * end, since start() detaches what it starts; RunTest adds a temporary programs folder for
 * runToEnd(). Tests that expect something pump the event loop or wait with a generous limit, and
 * those that expect nothing pump for a fixed time and then look. Lower time limits prove that a
 * wait took place, upper ones that it was not the deadline that ended it.
 */
#include "platform/process/exitwaiter.h"
#include "platform/process/process.h"
#include "platform/process/programkeeper.h"
#include "platform/process/singleinstance.h"
#include "platform/process/windowwaiter.h"
#include "platform/winmsg/tests/peer.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include <signal.h>

namespace qm::process {
namespace {

using namespace qm::winmsg;
using namespace qm::winmsg::test;

TEST(CommandLine, WordsSplitByTheWindowsRules)
{
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"c:\\dispatch\\scanner.exe 0", {"c:\\dispatch\\scanner.exe", "0"}},
        {"  Kalmet.exe  ", {"Kalmet.exe"}},
        {"\"c:\\Program Files\\zoltrane.exe\" 5", {"c:\\Program Files\\zoltrane.exe", "5"}},
        {"gravik.exe\t1", {"gravik.exe", "1"}},
        {"a\\\\b \\\\server\\share", {"a\\\\b", "\\\\server\\share"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"x \"a \\\\\" b", {"x", "a \\", "b"}},
        {"open\"ed quote", {"opened quote"}},
        {"empty \"\" word", {"empty", "", "word"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

class ProcessTest : public MessagesTest {
  protected:
    void TearDown() override
    {
        // Detached programs would outlive the test, and their windows could be found by a later
        // one. SIGKILL needs no help from a program that hangs.
        for (const pid_t pid : started_)
            ::kill(pid, SIGKILL);
        MessagesTest::TearDown();
    }

    // Hands its argument back, so that it can wrap a call of start(). A failed start is left out:
    // its pid is 0, and kill(0) would signal the test's own process group.
    Started keep(Started started)
    {
        if (started)
            started_.push_back(started.pid);
        return started;
    }

    // The lines the peer wrote about its own start, or an empty list when there is no file, which
    // fails the checks on size or content.
    QStringList startReport() const
    {
        QFile file(QDir(homeDir()).filePath(QStringLiteral("started.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }

    // Has no lock: the one test that adds to it from a worker thread joins that thread at once.
    std::vector<pid_t> started_;
};

// The upper-case name with a foreign path and .EXE must still resolve to the peer. For ShowNormal,
// start() removes the hint from the environment, so the peer reports 1 and not the 0 set here for
// our own process.
TEST_F(ProcessTest, AProgramNamedTheWindowsWayStartsInTheHomeFolder)
{
    // Our own hint must not leak into a program started without one.
    qputenv("QUELMAR_SHOW_WINDOW", "0");
    const struct {
        ShowCommand show;
        const char *reported;
    } cases[] = {{ShowCommand::ShowNormal, "1"}, {ShowCommand::Minimize, "6"}, {ShowCommand::Hide, "0"}};
    for (const auto &c : cases) {
        // Without this a report left by the case before could pass for the new one.
        QFile::remove(QDir(homeDir()).filePath(QStringLiteral("started.txt")));
        // Each case has a caption of its own because the earlier peers run on until TearDown();
        // with a shared one the wait below would find an old window and return at once.
        const QString caption = QStringLiteral("Start %1").arg(c.reported);
        const Started started =
            keep(start({QStringLiteral("c:\\dispatch\\WINMSG_PEER.EXE"), QStringLiteral("--class"),
                        QStringLiteral("Peer"), QStringLiteral("--caption"), caption, QStringLiteral("--report-start")},
                       c.show));
        ASSERT_TRUE(started) << started.error.toStdString();
        EXPECT_EQ(started.program, peerProgram());
        // The report is read only after this wait, since start() returns without waiting for the
        // program to do anything.
        ASSERT_NE(WaitForWindow(QStringLiteral("Peer"), caption, 10s), 0u);
        const QStringList report = startReport();
        ASSERT_EQ(report.size(), 4);
        EXPECT_EQ(report[0], homeDir());
        EXPECT_EQ(report[1], homeDir());
        EXPECT_EQ(report[2], QLatin1String(c.reported));
    }
}

TEST_F(ProcessTest, ACommandLineFromAnIniFileIsSplitIntoWords)
{
    const Started started =
        keep(startCommandLine(QStringLiteral("winmsg_peer.exe --class Peer --caption \"Two words\" --report-start")));
    ASSERT_TRUE(started) << started.error.toStdString();
    ASSERT_NE(WaitForWindow(QStringLiteral("Peer"), QStringLiteral("Two words"), 10s), 0u);
    // The peer joins its arguments with bars, which shows that the quoted caption arrived as one
    // argument. value() gives an empty text for a short report instead of running past its end.
    EXPECT_EQ(startReport().value(3), QStringLiteral("--class|Peer|--caption|Two words|--report-start"));
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart)
{
    const Started started = start({QStringLiteral("c:\\dispatch\\zoltrane.exe"), QStringLiteral("5")});
    EXPECT_FALSE(started);
    EXPECT_EQ(started.pid, 0);
    // On failure the program field holds the name as it was asked for, since there is no
    // executable to tell.
    EXPECT_EQ(started.program, QStringLiteral("c:\\dispatch\\zoltrane.exe"));
    EXPECT_FALSE(started.error.isEmpty());
    // An empty line splits into no words at all, which is refused before any program is looked
    // for.
    EXPECT_FALSE(startCommandLine(QString()));
}

TEST_F(ProcessTest, WaitForWindowWaitsForALateWindowUntilItsDeadline)
{
    // Started from a worker thread, as the scanner starts the data-link program.
    std::thread([&] {
        keep(start({QStringLiteral("winmsg_peer"), QStringLiteral("--class"), QStringLiteral("Peer"),
                    QStringLiteral("--caption"), QStringLiteral("Late"), QStringLiteral("--delay"),
                    QStringLiteral("400")}));
    }).join();
    Hwnd late = 0;
    const long long found = millisecondsOf([&] { late = WaitForWindow(QString(), QStringLiteral("Late"), 10s); });
    EXPECT_NE(late, 0u);
    // The clock starts only after the program did, so part of its 400 ms delay may have passed
    // already; hence 300.
    EXPECT_GE(found, 300);

    // Starts as 1, so that the 0 expected below must come from the call.
    Hwnd never = 1;
    const long long gaveUp = millisecondsOf([&] { never = WaitForWindow(QString(), QStringLiteral("Never"), 300ms); });
    EXPECT_EQ(never, 0u);
    EXPECT_GE(gaveUp, 290);
    EXPECT_LT(gaveUp, 2000);
}

// The timeout of 30 s lies far above the limit of 2 s checked at the end, so only the stop request
// can explain an early return.
TEST_F(ProcessTest, WaitForWindowWakesOnAStopRequest)
{
    std::stop_source stop;
    Hwnd hwnd = 1;
    long long waited = 0;
    std::thread worker([&] {
        waited =
            millisecondsOf([&] { hwnd = WaitForWindow(QString(), QStringLiteral("Never"), 30s, stop.get_token()); });
    });
    // Gives the worker time to be inside the wait, so that the request has to wake it and is not
    // merely found on entry.
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
    // The worker writes hwnd and waited without a lock; they may be read only after the join.
    worker.join();
    EXPECT_EQ(hwnd, 0u);
    EXPECT_LT(waited, 2000);
}

TEST_F(ProcessTest, WaitForWindowOnTheUiThreadHandlesWhatIsSentMeanwhile)
{
    // The started program sends to us before it makes its window.
    Window self(QStringLiteral("Test"), QStringLiteral("Starter"));
    int greeted = 0;
    // Counts greetings only and answers with the new count. The sender waits for this answer, so
    // its window could not appear in good time if WaitForWindow() left sent messages lying.
    self.setHandler([&](const Message &m) { return m.msg == peer::Greet ? ++greeted : 0; });
    keep(start({QStringLiteral("winmsg_peer"), QStringLiteral("--class"), QStringLiteral("Peer"),
                QStringLiteral("--caption"), QStringLiteral("Greeter"), QStringLiteral("--greet"),
                QString::number(self.hwnd())}));
    Hwnd hwnd = 0;
    const long long waited = millisecondsOf([&] { hwnd = WaitForWindow(QString(), QStringLiteral("Greeter"), 10s); });
    EXPECT_NE(hwnd, 0u);
    EXPECT_EQ(greeted, 1);
    EXPECT_LT(waited, 5000);
}

TEST_F(ProcessTest, WindowWaiterLeavesTheEventLoopRunning)
{
    keep(start({QStringLiteral("winmsg_peer"), QStringLiteral("--class"), QStringLiteral("Peer"),
                QStringLiteral("--caption"), QStringLiteral("Waited"), QStringLiteral("--delay"),
                QStringLiteral("300")}));
    // Counts the turns of the event loop: a waiter that blocked it would leave the ticker without
    // a chance to fire.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);

    struct Outcome {
        Hwnd found = 0;
        int timedOut = 0;
    };
    const auto watch = [](WindowWaiter &waiter, Outcome &outcome) {
        QObject::connect(&waiter, &WindowWaiter::found, [&outcome](Hwnd hwnd) { outcome.found = hwnd; });
        QObject::connect(&waiter, &WindowWaiter::timedOut, [&outcome] { ++outcome.timedOut; });
    };
    // Declared before the waiters, whose connections write into these by reference, so that they
    // are destroyed after them.
    Outcome late, never, present;
    WindowWaiter lateWaiter(QString(), QStringLiteral("Waited"), 10s);
    WindowWaiter neverWaiter(QString(), QStringLiteral("Never"), 200ms);
    watch(lateWaiter, late);
    watch(neverWaiter, never);
    ASSERT_TRUE(pumpUntil([&] { return late.found != 0 && never.timedOut != 0; }));
    EXPECT_EQ(late.timedOut, 0);
    EXPECT_EQ(never.found, 0u);
    // The window comes after about 300 ms, enough for some fifteen ticks of 20 ms; five leaves
    // room for a slow machine.
    EXPECT_GE(ticks, 5);

    // A window that is there already is reported from the event loop too.
    WindowWaiter presentWaiter(QString(), QStringLiteral("Waited"), 10s);
    watch(presentWaiter, present);
    // No event loop has run since the waiter was made, so nothing may have been reported. Had it
    // been reported before watch() connected, the signal would be lost and the next check would
    // fail.
    EXPECT_EQ(present.found, 0u);
    EXPECT_TRUE(pumpUntil([&] { return present.found == late.found; }));
    // Runs the loop for a further 300 ms, so that a second timeout or a late one would show in the
    // counts.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(never.timedOut, 1);
    EXPECT_EQ(present.timedOut + late.timedOut, 0);
}

TEST_F(ProcessTest, ExitWaiterTellsWhenADetachedProgramEndsWhileTheLoopRuns)
{
    const Started started = keep(start({QStringLiteral("winmsg_peer"), QStringLiteral("--class"),
                                        QStringLiteral("Peer"), QStringLiteral("--caption"), QStringLiteral("Ends")}));
    ASSERT_TRUE(started) << started.error.toStdString();
    const Hwnd hwnd = WaitForWindow(QStringLiteral("Peer"), QStringLiteral("Ends"), 10s);
    ASSERT_NE(hwnd, 0u);

    int ended = 0;
    int ticks = 0;
    ExitWaiter waiter(started.pid);
    QObject::connect(&waiter, &ExitWaiter::ended, [&] { ++ended; });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    // The condition is never true, so this just runs the loop for 300 ms while the program lives:
    // no end may be told, and the ticker must go on.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(ended, 0);
    EXPECT_GE(ticks, 5);

    ASSERT_TRUE(PostMessage(hwnd, WM_CLOSE, 0, 0));
    EXPECT_TRUE(pumpUntil([&] { return ended != 0; }));
    // Time for a second signal to arrive, if there were one; ended() comes once.
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(ended, 1);

    // A program that has ended already is reported from the event loop.
    ExitWaiter late(started.pid);
    int lateEnded = 0;
    QObject::connect(&late, &ExitWaiter::ended, [&] { ++lateEnded; });
    // Whether the pid is gone (a zero timer reports it) or still has a descriptor that is readable
    // at once (the notifier does), the signal needs a turn of the loop.
    EXPECT_EQ(lateEnded, 0);
    EXPECT_TRUE(pumpUntil([&] { return lateEnded == 1; }));
}

// ProgramKeeper holds its category by reference, so it must outlive the keeper; this one is
// static.
Q_LOGGING_CATEGORY(lcKeeperTest, "qm.test.keeper")

// A program that cannot start is tried again after pauses that double up to the
// longest, never in a storm; when the one it watches ends while another program
// has a window of that caption, that one is watched, not started twice; after
// stop() one that ends stays ended.
TEST_F(ProcessTest, AKeptProgramComesBackWithoutAStormAndNeverTwice)
{
    const QString caption = QStringLiteral("Kept");
    // The keep() called here is the fixture's, not the keeper's: it notes the pid for TearDown(),
    // also for the programs the keeper starts through this function.
    const auto startPeer = [&] {
        return keep(start({QStringLiteral("winmsg_peer"), QStringLiteral("--class"), QStringLiteral("Peer"),
                           QStringLiteral("--caption"), caption}))
            .pid;
    };
    const auto owners = [&] { return EnumWindows(QString(), caption); };
    int starts = 0;
    bool startable = false;
    // The pauses are first 50 ms, longest 200 ms, and 60 s as the young life, so every program
    // that ends in this test ended young.
    ProgramKeeper keeper(
        QStringLiteral("the peer"), caption,
        [&]() -> pid_t {
            ++starts;
            return startable ? startPeer() : 0;
        },
        {50ms, 200ms, 60s}, lcKeeperTest());
    QList<qint64> pauses;
    QObject::connect(&keeper, &ProgramKeeper::restartPlanned, [&](qint64 pause) { pauses.append(pause); });

    keeper.keep();
    // Four pauses are planned after about 350 ms: one at once, then after 50, 100 and 200 ms more.
    ASSERT_TRUE(pumpUntil([&] { return pauses.size() >= 4; }));
    EXPECT_EQ(pauses.mid(0, 4), (QList<qint64>{50, 100, 200, 200}));
    // Each failed start plans exactly one pause; a surplus start would be one that kept no pause.
    EXPECT_EQ(starts, pauses.size());

    startable = true;
    ASSERT_TRUE(pumpUntil([&] { return owners().size() == 1; }));
    const pid_t kept = owners().front().pid;
    const int startsBefore = starts;
    // Started past the keeper, so it does not count in starts; the keeper meets it only through
    // its window.
    const pid_t other = startPeer();
    ASSERT_TRUE(pumpUntil([&] { return owners().size() == 2; }));
    ASSERT_EQ(::kill(kept, SIGKILL), 0);
    // The pause after this end is at most 200 ms, so by 500 ms keep() has run, found the other
    // window and taken up its process.
    pumpUntil([] { return false; }, 500ms); // the pause after its end passes
    EXPECT_EQ(starts, startsBefore) << "the other window is watched";
    ASSERT_EQ(::kill(other, SIGKILL), 0);
    // The end of the adopted program is noticed too, and now no window is left, so exactly one
    // more start follows.
    ASSERT_TRUE(pumpUntil([&] { return starts == startsBefore + 1 && owners().size() == 1; }));

    keeper.stop();
    ASSERT_EQ(::kill(owners().front().pid, SIGKILL), 0);
    // Twice the longest pause: a restart planned in spite of stop() would have happened by now.
    pumpUntil([] { return false; }, 400ms);
    EXPECT_EQ(starts, startsBefore + 1);
    EXPECT_TRUE(owners().isEmpty());
}

// A program that cannot run, asked for all the while (by packets that need it, by
// another keeper's start): no start comes before the pause after the last one.
TEST_F(ProcessTest, AKeptProgramIsNotStartedBeforeItsPauseWhoeverAsks)
{
    QElapsedTimer clock;
    clock.start();
    QList<qint64> startedAt;
    ProgramKeeper keeper(
        QStringLiteral("the peer"), QStringLiteral("NeverRuns"),
        [&]() -> pid_t {
            // Noted before keep() goes on to set the restart timer, so the gap to the next entry
            // covers the whole pause.
            startedAt.append(clock.nsecsElapsed());
            return 0;
        },
        {50ms, 200ms, 60s}, lcKeeperTest());
    QList<qint64> pauses;
    QObject::connect(&keeper, &ProgramKeeper::restartPlanned, [&](qint64 pause) { pauses.append(pause); });

    // The condition itself calls keep() at every check, so calls keep coming while the pause runs;
    // they must return false without a start. Five starts take at least 50 + 100 + 200 + 200 = 550
    // ms.
    ASSERT_TRUE(pumpUntil([&] {
        keeper.keep();
        return startedAt.size() >= 5;
    }));
    EXPECT_EQ(pauses.mid(0, 4), (QList<qint64>{50, 100, 200, 200}));
    // In nanoseconds: whole milliseconds cut off at both ends would shorten a pause.
    for (qsizetype k = 1; k < startedAt.size(); ++k)
        EXPECT_GE(startedAt[k] - startedAt[k - 1], pauses[k - 1] * 1'000'000) << "start " << k;
}

// Programs that the tests write as shell scripts into a programs folder of their own.
class RunTest : public ProcessTest {
  protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        ASSERT_TRUE(programs_.isValid());
        qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programs_.path()));
    }

    // Writes a shell script that can be run by name. The file is closed on return, before anyone
    // starts it; Linux refuses to execute a file that is still open for writing. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void script(const QString &name, const QByteArray &body) const
    {
        QFile file(QDir(programs_.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Without the execute bit the script could not be started as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Gives an empty text for a missing file as well, so a script that never wrote fails the
    // comparison.
    QString homeFile(const QString &name) const
    {
        QFile file(QDir(homeDir()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

  private:
    QTemporaryDir programs_;
};

TEST_F(RunTest, AProgramReadsItsInputInTheHomeFolderAndGivesItsExitStatus)
{
    // Prints one argument per line, which shows that "two words" stays whole. cat returns only at
    // the end of its input, so the script would hang until the deadline if runToEnd() did not
    // close the write channel.
    script(QStringLiteral("Recorder"), "printf '%s\\n' \"$@\" > args.txt\ncat > input.txt\npwd > folder.txt\nexit 3\n");
    const RunResult result =
        runToEnd({QStringLiteral("c:\\dispatch\\recorder.exe"), QStringLiteral("e"), QStringLiteral("two words")},
                 "secret\n", 10s);
    EXPECT_EQ(result.end, RunResult::End::Exited);
    EXPECT_EQ(result.exitCode, 3);
    // A program that ran to its end but gave a status other than 0 has exited without succeeding.
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(homeFile(QStringLiteral("args.txt")), QStringLiteral("e\ntwo words\n"));
    EXPECT_EQ(homeFile(QStringLiteral("input.txt")), QStringLiteral("secret\n"));
    EXPECT_EQ(homeFile(QStringLiteral("folder.txt")).trimmed(), homeDir());

    script(QStringLiteral("quiet"), "exit 0\n");
    EXPECT_TRUE(runToEnd({QStringLiteral("quiet")}, {}, 10s).succeeded());
}

TEST_F(RunTest, TheDeadlineKillsAProgramThatHangsWhileMessagesAreHandled)
{
    // With exec, sleep takes the place of the shell, so the kill at the deadline hits it directly;
    // otherwise the shell would die and sleep could live on.
    script(QStringLiteral("hang"), "exec sleep 60\n");
    Window self(QStringLiteral("Test"), QStringLiteral("Waiting"));
    int handled = 0;
    // Counts every message, so the 1 expected at the end also rules out a second delivery.
    self.setHandler([&](const Message &) { return ++handled; });
    // Sends at 100 ms, while runToEnd() is in its loop until 700 ms. SendMessage() waits for an
    // answer, so the window's thread has to give it from within that loop.
    std::thread sender([hwnd = self.hwnd()] {
        std::this_thread::sleep_for(100ms);
        SendMessage(hwnd, WM_USER, 0, 0);
    });
    RunResult result;
    const long long waited = millisecondsOf([&] { result = runToEnd({QStringLiteral("hang")}, {}, 700ms); });
    sender.join();
    EXPECT_EQ(result.end, RunResult::End::TimedOut);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_GE(waited, 700);
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(handled, 1) << "a message sent meanwhile is answered";
}

TEST_F(RunTest, AProgramWithoutAnExitStatusSaysWhy)
{
    // $$ is the shell's own process, so it ends by a signal and has no exit status. The other
    // program does not exist and fails before any process is made.
    script(QStringLiteral("crash"), "kill -KILL $$\n");
    const struct {
        const char *program;
        RunResult::End end;
    } cases[] = {{"crash", RunResult::End::Crashed}, {"zoltrane.exe", RunResult::End::NotStarted}};
    for (const auto &c : cases) {
        const RunResult result = runToEnd({QLatin1String(c.program)}, "input", 10s);
        EXPECT_EQ(result.end, c.end) << c.program;
        EXPECT_FALSE(result.error.isEmpty()) << c.program;
        EXPECT_FALSE(result.succeeded());
    }
}

TEST_F(ProcessTest, TheFirstInstanceHoldsClassAndCaption)
{
    // On the heap, so that the claim can be given up in the middle of the test.
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Cls"), QStringLiteral("Single"));
    EXPECT_TRUE(first->isFirst());
    // Our own windows do not count against us, so only the lock can refuse here. flock() belongs
    // to the open file, so a second open in the same process conflicts too. The names differ in
    // case only and give the same lock file.
    EXPECT_FALSE(SingleInstance(QStringLiteral("CLS"), QStringLiteral("single")).isFirst());
    EXPECT_TRUE(SingleInstance(QStringLiteral("Other"), QStringLiteral("Single")).isFirst());
    // Closing the descriptor drops the lock; the file that stays behind claims nothing.
    first.reset();
    EXPECT_TRUE(SingleInstance(QStringLiteral("Cls"), QStringLiteral("Single")).isFirst());
}

TEST_F(ProcessTest, ASecondInstanceBringsOnlyAVisibleFirstForward)
{
    for (const bool visible : {true, false}) {
        const QString caption = visible ? QStringLiteral("Shown") : QStringLiteral("Hidden");
        QStringList first = {QStringLiteral("--single-instance")};
        if (visible)
            first.append(QStringLiteral("--visible"));
        const Hwnd hwnd = startPeer(QStringLiteral("Peer"), caption, first);
        ASSERT_NE(hwnd, 0u);

        // Started through QProcess itself and not start(), which detaches the program and could
        // not tell its exit code.
        QProcess second;
        second.start(peerProgram(), {QStringLiteral("--class"), QStringLiteral("Peer"), QStringLiteral("--caption"),
                                     caption, QStringLiteral("--single-instance"), QStringLiteral("--visible")});
        ASSERT_TRUE(second.waitForFinished(10000));
        // This exit code shows that the second program saw the first and gave way.
        EXPECT_EQ(second.exitCode(), peer::SecondInstanceExit);

        // The post of the second instance and our question come over two
        // connections, so the question may overtake it.
        const auto lastShow = [&] { return SendMessage(hwnd, peer::LastShow, 0, 0).result; };
        // A hidden window is skipped by bringFirstForward(), so the first instance must not have
        // been told to show itself.
        if (visible)
            EXPECT_TRUE(pumpUntil([&] { return lastShow() == std::int32_t(ShowCommand::Restore); }, 5s));
        else
            EXPECT_EQ(lastShow(), -1);
    }
}

} // namespace
} // namespace qm::process
