// Messages between this test program and peer programs (winmsg_peer).
#include "platform/winmsg/tests/peer.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

#include <signal.h>

namespace qm::winmsg::test {
namespace {

// This program's own window, as the other side of the peer's sends.
class SendTest : public MessagesTest {
  protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        self = std::make_unique<Window>(QStringLiteral("Test"), QStringLiteral("Self"));
        ASSERT_NE(self->hwnd(), 0u);
        self->setHandler([this](const Message &m) { return handle(m); });
        peer = startPeer(QStringLiteral("Peer"), QStringLiteral("B"), {}, &peerProcess);
        ASSERT_NE(peer, 0u);
    }

    void TearDown() override
    {
        self.reset();
        MessagesTest::TearDown();
    }

    std::int32_t handle(const Message &m)
    {
        switch (m.msg) {
        case peer::Ask: {
            ++asks;
            postedAtAsk = posted;
            timerAtAsk = timerFired;
            // Send back into the peer, which is itself waiting for us.
            const SendResult nested = SendMessage(peer, peer::Echo, m.wParam, 100);
            return nested.answered() ? nested.result * 2 : -1;
        }
        case peer::Posted:
            ++posted;
            return 0;
        case WM_COPYDATA:
            copied = m.data;
            copiedTag = m.dwData;
            return 0;
        default:
            return self->defaultHandler(m);
        }
    }

    std::unique_ptr<Window> self;
    Hwnd peer = 0;
    QProcess *peerProcess = nullptr;
    int asks = 0;
    int posted = 0;
    int postedAtAsk = -1;
    bool timerFired = false;
    bool timerAtAsk = true;
    QByteArray copied;
    std::uint32_t copiedTag = 0;
};

TEST_F(SendTest, SendsNestBothWaysAndPostsAndTimersWait)
{
    // We send to the peer; its handler posts to us and sends back to us before it
    // answers; our handler sends into the peer again. While we wait, only the
    // sent messages are handled: the post and the timer wait for the event loop.
    QTimer::singleShot(0, [this] { timerFired = true; });
    const SendResult result = SendMessage(peer, peer::CallBack, self->hwnd(), 5);
    ASSERT_TRUE(result.answered());
    EXPECT_EQ(result.result, (5 + 100) * 2 + 1);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(postedAtAsk, 0);
    EXPECT_FALSE(timerAtAsk);
    EXPECT_TRUE(pumpUntil([this] { return posted == 1 && timerFired; }));
}

TEST_F(SendTest, TwoProgramsThatSendToEachOtherAtOnceBothComplete)
{
    // The peer takes the post first and sends to us while we wait for its answer.
    ASSERT_TRUE(PostMessage(peer, peer::CrossSend, self->hwnd(), 3));
    const SendResult result = SendMessage(peer, peer::Echo, 1, 2);
    ASSERT_TRUE(result.answered());
    EXPECT_EQ(result.result, 3);
    EXPECT_EQ(asks, 1);
}

TEST_F(SendTest, ReplyMessageReleasesTheSenderWhileTheReceiverWorksOn)
{
    SendResult early;
    const long long released = millisecondsOf([&] { early = SendMessage(peer, peer::ReplyEarly, 42, 1500); });
    ASSERT_TRUE(early.answered());
    EXPECT_EQ(early.result, 42);
    EXPECT_LT(released, 1000);
    // The receiver is still at work: the next message waits for it.
    SendResult done;
    const long long waited = millisecondsOf([&] { done = SendMessage(peer, peer::WorkDone, 0, 0); });
    ASSERT_TRUE(done.answered());
    EXPECT_EQ(done.result, 1);
    EXPECT_GE(released + waited, 1400);
}

TEST_F(SendTest, CopyDataOf65536BytesArrivesIntact)
{
    QByteArray data(65536, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 7919) >> 3);
    // The peer sends the bytes back to us before it answers.
    const SendResult result = SendCopyData(peer, self->hwnd(), SCAN_PACKET_TAG, data);
    ASSERT_TRUE(result.answered());
    EXPECT_EQ(result.result, 65536);
    EXPECT_EQ(copiedTag, SCAN_PACKET_TAG);
    EXPECT_EQ(copied, data);
}

TEST_F(SendTest, SendsFromEightWorkerThreadsAreAllAnswered)
{
    constexpr int kThreads = 8;
    constexpr int kSends = 200;
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSends; ++i) {
                const SendResult result = SendMessage(peer, peer::Echo, std::uint32_t(t * 100000), std::uint32_t(i));
                if (result.answered() && result.result == t * 100000 + i)
                    ++right;
            }
        });
    }
    // The UI thread keeps serving its own window meanwhile.
    pumpUntil([&] { return right == kThreads * kSends; }, 30s);
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(right, kThreads * kSends);
}

TEST_F(SendTest, PostedMessagesKeepTheirOrder)
{
    constexpr int kPosts = 3000;
    int accepted = 0;
    SendResult check;
    std::thread worker([&] {
        for (int i = 0; i < kPosts; ++i)
            accepted += PostMessage(peer, peer::Sequence, std::uint32_t(i), 0) ? 1 : 0;
        // A send after the posts on the same thread is handled after them.
        check = SendMessage(peer, peer::SequenceCheck, 0, 0);
    });
    worker.join();
    EXPECT_EQ(accepted, kPosts);
    ASSERT_TRUE(check.answered());
    EXPECT_EQ(check.result, kPosts);
}

TEST_F(SendTest, TheHandlerSeesTheSendersProcessId)
{
    const SendResult fromUi = SendMessage(peer, peer::SenderPid, 0, 0);
    SendResult fromWorker;
    std::thread([&] { fromWorker = SendMessage(peer, peer::SenderPid, 0, 0); }).join();
    ASSERT_TRUE(fromUi.answered());
    ASSERT_TRUE(fromWorker.answered());
    EXPECT_EQ(fromUi.result, ::getpid());
    EXPECT_EQ(fromWorker.result, ::getpid());
}

TEST_F(SendTest, AHangingHandlerIsADeadlineNeverAResult)
{
    SendResult hung;
    const long long waited = millisecondsOf([&] { hung = SendMessage(peer, peer::Hang, 0, 1500, 300ms); });
    EXPECT_EQ(hung.status, SendStatus::DeadlinePassed);
    EXPECT_FALSE(hung.answered());
    EXPECT_GE(waited, 290);
    EXPECT_LT(waited, 1200);
    // The late answer (77) of the hung message is not taken for the next one.
    const SendResult next = SendMessage(peer, peer::Echo, 20, 3);
    ASSERT_TRUE(next.answered());
    EXPECT_EQ(next.result, 23);
}

TEST_F(SendTest, AWindowWhoseProgramDiedIsGoneQuickly)
{
    ASSERT_TRUE(SendMessage(peer, peer::Echo, 1, 1).answered());

    // Killed in the middle of a send, from a thread that waits 60 s by default.
    SendResult during;
    long long duringMs = 0;
    std::thread sender([&] { duringMs = millisecondsOf([&] { during = SendMessage(peer, peer::Hang, 0, 30000); }); });
    QThread::msleep(300);
    ::kill(pid_t(peerProcess->processId()), SIGKILL);
    sender.join();
    EXPECT_EQ(during.status, SendStatus::WindowGone);
    EXPECT_LT(duringMs, 3000);

    // Dead before the send.
    ASSERT_TRUE(peerProcess->waitForFinished(5000));
    SendResult after;
    const long long afterMs = millisecondsOf([&] { after = SendMessage(peer, peer::Echo, 1, 1); });
    EXPECT_EQ(after.status, SendStatus::WindowGone);
    EXPECT_LT(afterMs, 500);
    EXPECT_FALSE(PostMessage(peer, peer::Echo, 1, 1));
    EXPECT_EQ(SendMessage(0x12345678, peer::Echo, 1, 1).status, SendStatus::WindowGone);
}

TEST_F(SendTest, CloseAndQuitEndAProgramThatLeavesThemToTheWindow)
{
    for (const std::uint32_t msg : {WM_CLOSE, WM_QUIT}) {
        QProcess *process = nullptr;
        const Hwnd hwnd =
            startPeer(QStringLiteral("Peer"), QStringLiteral("Plain"), {QStringLiteral("--no-handler")}, &process);
        ASSERT_TRUE(PostMessage(hwnd, msg, 0, 0));
        EXPECT_TRUE(process->waitForFinished(5000)) << msg;
        EXPECT_EQ(process->exitCode(), 0) << msg;
    }
}

TEST_F(SendTest, AnotherProgramsWindowIsShownHiddenAndMinimisedByMessage)
{
    for (const ShowCommand command : {ShowCommand::Minimize, ShowCommand::Hide, ShowCommand::Restore}) {
        ASSERT_TRUE(ShowWindow(peer, command));
        const SendResult shown = SendMessage(peer, peer::LastShow, 0, 0);
        ASSERT_TRUE(shown.answered());
        EXPECT_EQ(shown.result, std::int32_t(command));
    }
}

} // namespace
} // namespace qm::winmsg::test
