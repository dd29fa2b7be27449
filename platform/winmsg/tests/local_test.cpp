// Messages between the threads of one program: the same road, without a socket.
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

namespace qm::winmsg::test {
namespace {

using LocalTest = MessagesTest;

constexpr std::uint32_t kEcho = WM_USER + 1;
constexpr std::uint32_t kOrder = WM_USER + 2;

// Each answer identifies its question: send 17 of thread 3 must come back as 3017. With i below
// 200 and steps of 1000 no two sums are equal, so an answer given to the wrong thread is noticed.
TEST_F(LocalTest, WorkerThreadsSendToTheUiThread)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Echo"));
    bool onUiThread = true;
    bool ownPid = true;
    window.setHandler([&](const Message &m) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ownPid = ownPid && m.senderPid == ::getpid() && m.sent;
        return std::int32_t(m.wParam + m.lParam);
    });
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const SendResult result = SendMessage(window.hwnd(), kEcho, std::uint32_t(t * 1000), std::uint32_t(i));
                right += result.answered() && result.result == t * 1000 + i;
            }
        });
    }
    // Pumping has to come before the joins: the workers are blocked until this thread handles
    // their messages.
    pumpUntil([&] { return right == 8 * 200; });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(right, 8 * 200);
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(ownPid);
}

TEST_F(LocalTest, TheUiThreadCallsItsOwnWindowDirectlyAndPostsWaitForTheLoop)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Self"));
    int handled = 0;
    // Starts with the value the test rejects, so the check passes only if the handler really ran
    // and was told that nobody was released.
    bool replyReleasedSomebody = true;
    window.setHandler([&](const Message &m) {
        ++handled;
        if (m.sent)
            replyReleasedSomebody = ReplyMessage(1);
        return std::int32_t(m.wParam * 2);
    });
    // No pumping is needed: the handler has run by the time this returns, which is why handled is
    // already 1 below.
    const SendResult sent = SendMessage(window.hwnd(), kEcho, 21, 0);
    ASSERT_TRUE(sent.answered());
    // Nobody waits on a socket or another thread, so the handler's value counts.
    EXPECT_EQ(sent.result, 42);
    EXPECT_FALSE(replyReleasedSomebody);
    EXPECT_EQ(handled, 1);

    // The post is accepted while handled stays at 1; only the loop below brings it to 2.
    ASSERT_TRUE(PostMessage(window.hwnd(), kEcho, 1, 0));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(pumpUntil([&] { return handled == 2; }));
}

TEST_F(LocalTest, PostsFromAWorkerKeepTheirOrder)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Order"));
    std::vector<std::uint32_t> seen;
    window.setHandler([&](const Message &m) {
        seen.push_back(m.wParam);
        return 0;
    });
    // The worker is joined before the loop runs. This works because a post does not wait for its
    // receiver, so all 1000 messages are queued first. One thread posts them, which gives them a
    // single order to keep.
    std::thread([&] {
        for (std::uint32_t i = 0; i < 1000; ++i)
            PostMessage(window.hwnd(), kOrder, i, 0);
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1000; }));
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(seen[i], i);
}

TEST_F(LocalTest, ReplyMessageReleasesAWorkerBeforeTheHandlerEnds)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Reply"));
    // Atomic because the worker writes it while the handler reads it; sawWorkerGoOn stays on the
    // UI thread and can be plain.
    std::atomic<bool> workerGoesOn{false};
    bool sawWorkerGoOn = false;
    window.setHandler([&](const Message &) {
        // The first reply releases the worker with 5. The second finds nobody waiting, and the 9
        // returned at the end comes too late to count.
        EXPECT_TRUE(ReplyMessage(5));
        EXPECT_FALSE(ReplyMessage(6));
        // Holds the UI thread for up to 500 * 10 ms = 5 s. If the worker goes on during this loop,
        // its send must have returned before the handler did.
        for (int i = 0; i < 500 && !workerGoesOn; ++i)
            QThread::msleep(10);
        sawWorkerGoOn = workerGoesOn;
        return 9;
    });
    SendResult result;
    std::thread worker([&] {
        result = SendMessage(window.hwnd(), kEcho, 0, 0);
        workerGoesOn = true;
    });
    pumpUntil([&] { return sawWorkerGoOn; });
    // The worker writes result, so it may be read only after the join.
    worker.join();
    EXPECT_TRUE(sawWorkerGoOn);
    ASSERT_TRUE(result.answered());
    EXPECT_EQ(result.result, 5);
}

TEST_F(LocalTest, ASendThatTheUiThreadDoesNotReachInTimeIsADeadline)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Busy"));
    int handled = 0;
    window.setHandler([&](const Message &) { return ++handled; });
    SendResult result;
    // The join blocks the UI thread without running its loop, so nothing can handle the message
    // and the 200 ms must run out.
    std::thread([&] { result = SendMessage(window.hwnd(), kEcho, 0, 0, 200ms); }).join();
    EXPECT_EQ(result.status, SendStatus::DeadlinePassed);
    // It is still handled once the UI thread gets to it.
    EXPECT_TRUE(pumpUntil([&] { return handled == 1; }));
}

TEST_F(LocalTest, AWindowDestroyedBeforeItsMessageIsGone)
{
    // With the program's last window its whole queue goes; else the message
    // finds no window when its turn comes.
    for (const bool last : {false, true}) {
        // In the first round the keeper stays alive, so the doomed window is not the last one; in
        // the second it is alone.
        const auto keeper =
            last ? nullptr : std::make_unique<Window>(QStringLiteral("Local"), QStringLiteral("Keeper"));
        auto window = std::make_unique<Window>(QStringLiteral("Local"), QStringLiteral("Doomed"));
        const Hwnd hwnd = window->hwnd();
        // Starts as Answered, so WindowGone can only come from the send.
        SendResult result{SendStatus::Answered, 0};
        std::atomic<bool> done{false};
        std::thread sender([&] {
            // The 10 s are far longer than the 100 ms before the window goes, so a deadline cannot
            // end the send first.
            result = SendMessage(hwnd, kEcho, 0, 0, 10s);
            done = true;
        });
        QThread::msleep(100); // the message waits in the queue: the UI thread is here
        window.reset();
        pumpUntil([&] { return done.load(); }, 5s);
        sender.join();
        EXPECT_EQ(result.status, SendStatus::WindowGone) << last;
    }
}

// No handler is set, so the messages are left to the window itself, which turns them into the two
// signals.
TEST_F(LocalTest, CloseAndShowBecomeSignalsWhenSomebodyListens)
{
    Window window(QStringLiteral("Local"), QStringLiteral("Signals"));
    int closes = 0;
    std::vector<ShowCommand> shows;
    QObject::connect(&window, &Window::closeRequested, [&] { ++closes; });
    QObject::connect(&window, &Window::showRequested, [&](ShowCommand command) { shows.push_back(command); });
    ASSERT_TRUE(PostMessage(window.hwnd(), WM_CLOSE, 0, 0));
    ASSERT_TRUE(ShowWindow(window.hwnd(), ShowCommand::Minimize));
    ASSERT_TRUE(PostMessage(window.hwnd(), WM_SHOWWINDOW, 77, 0)); // not a command: ignored
    ASSERT_TRUE(ShowWindow(window.hwnd(), ShowCommand::Restore));
    // Waiting for the second show covers the rest: the close was posted before it, and if 77 got
    // through it would take the second place and fail the comparison.
    EXPECT_TRUE(pumpUntil([&] { return shows.size() == 2; }));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(shows, (std::vector{ShowCommand::Minimize, ShowCommand::Restore}));
}

} // namespace
} // namespace qm::winmsg::test
