#include "common/autoreport.h"
#include "common/captions.h"
#include "common/pollrequest.h"
#include "dispatcher/tests/fixture.h"
#include "platform/winmsg/tests/peer.h"

#include <QSignalSpy>

namespace qm::dispatcher::test {
namespace {

std::vector<std::uint64_t> words(const ChannelQueue &queue)
{
    std::vector<std::uint64_t> result;
    for (const QueueEntry &entry : queue.entries())
        result.push_back(entry.word);
    return result;
}

using RequestQueueTest = DispatcherTest;

TEST_F(RequestQueueTest, RequestsWaitInTheQueueOfTheirChannel)
{
    // The two counts differ so that the tries of an entry show whether it was queued by hand or
    // automatically.
    write([](ombrel::Batch &b) {
        b.groups().write(ombrel::groups::retry_manual, 3);
        b.groups().write(ombrel::groups::retry_auto, 0);
    });
    const auto queues = makeQueues();

    // Before the first map every number waits for channel 0.
    EXPECT_EQ(queues->EnqueueRequest(false, {1005, 1, 'd', true}), EnqueueResult::Queued);
    EXPECT_EQ(words(queues->channelQueue(0)), (std::vector{word(1005, 1, 'd')}));

    // Computers 1..10: 1 is not polled, 2 and 3 share channel 5, 10 is on channel 7.
    ASSERT_TRUE(queues->LoadChannelMap(mapBytes({-1, 5, 5, 0, 0, 0, 0, 0, 0, 7})));
    // Entry i belongs to computer i + 1, so the -1 is computer 1 and the closing 7 is computer 10.
    // Numbers past the ten entries, such as 11 and 12345678, fall to channel 0, and so does number
    // 0.
    const struct {
        std::uint32_t number;
        std::optional<int> channel;
    } channels[] = {{1, std::nullopt}, {2, 5}, {3, 5}, {10, 7}, {4, 0}, {11, 0}, {12345678, 0}, {0, 0}};
    for (const auto &c : channels)
        EXPECT_EQ(queues->channelOf(c.number), c.channel) << c.number;

    EXPECT_EQ(queues->EnqueueRequest(false, {1, 1, 'd', true}), EnqueueResult::NotPolled);
    EXPECT_EQ(queues->EnqueueRequest(true, {1, 1, 'd', true}), EnqueueResult::NotPolled);
    EXPECT_EQ(queues->EnqueueRequest(false, {11, 1, 'd', true}), EnqueueResult::Queued);
    EXPECT_EQ(queues->EnqueueRequest(false, {12345678, 1, 's', true}), EnqueueResult::Queued);
    // Refused concerns the request itself and not its channel: number 0 has channel 0 above and is
    // still turned away, and so is a start in 2040 although computer 2 is polled.
    EXPECT_EQ(queues->EnqueueRequest(true, {0, 1, 'd', true}), EnqueueResult::Refused);
    EXPECT_EQ(queues->EnqueueRequest(true, {2, 1, 'd', false, 2040, 1, 1, 0}), EnqueueResult::Refused);

    EXPECT_EQ(queues->EnqueueRequest(false, {2, 1, 'd', true}), EnqueueResult::Queued);
    EXPECT_EQ(queues->EnqueueRequest(false, {3, 1, 'd', true}), EnqueueResult::Queued);
    EXPECT_EQ(queues->EnqueueRequest(false, {2, 1, 'h', true}), EnqueueResult::Queued);
    EXPECT_EQ(queues->EnqueueRequest(false, {3, 1, 'd', true}), EnqueueResult::AlreadyQueued);
    EXPECT_EQ(queues->EnqueueRequest(true, {2, 1, 'h', true}), EnqueueResult::Queued);
    const ChannelQueue &shared = queues->channelQueue(5);
    // The three requests went in as 2 'd', 3 'd', 2 'h'. The manual copy of 2 'h' moved from the
    // tail to the head, and the automatic copy of 3 'd' changed nothing.
    EXPECT_EQ(words(shared), (std::vector{word(2, 1, 'h'), word(2, 1, 'd'), word(3, 1, 'd')}));
    EXPECT_EQ(shared.entries()[0].tries, 3); // retry_manual
    EXPECT_EQ(shared.entries()[1].tries, 1); // retry_auto 0 counts as 1

    // Computer 1005 was queued before the map came and is still first here.
    EXPECT_EQ(words(queues->channelQueue(0)),
              (std::vector{word(1005, 1, 'd'), word(11, 1, 'd'), word(12345678, 1, 's')}));
    EXPECT_EQ(queues->QueuedRequestCount(), 6);

    // A new map keeps what waits.
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{2, 9}})));
    EXPECT_EQ(queues->QueuedRequestCount(), 6);
    EXPECT_EQ(queues->channelOf(2), 9);
}

TEST_F(RequestQueueTest, APayloadThatIsNoChannelMapChangesNothing)
{
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(mapBytes({3})));
    // Seven bytes are no whole number of entries, 8192 entries are one too many, 254 is one above
    // the highest channel and -2 is one below the "not polled" mark. In {1, 254} a single bad
    // entry refuses the whole payload.
    const QByteArray refused[] = {
        mapBytes({3, 4}).left(7),
        mapBytes(std::vector<std::int32_t>(8192, 1)),
        mapBytes({1, 254}),
        mapBytes({-2}),
    };
    for (const QByteArray &payload : refused) {
        EXPECT_FALSE(queues->LoadChannelMap(payload)) << payload.size();
        // The map loaded before must stay in force untouched, not be replaced in part.
        EXPECT_EQ(queues->channelOf(1), 3);
    }
    // The limits themselves are accepted: 8191 entries and channel 253.
    EXPECT_TRUE(queues->LoadChannelMap(mapBytes(std::vector<std::int32_t>(8191, 253))));
    EXPECT_EQ(queues->channelOf(8191), 253);
}

TEST_F(RequestQueueTest, ABusyChannelHoldsItsQueueWhileTheOthersMove)
{
    ScannerStandIn scanner;
    // The scanner takes everything but requests for computer 1005, so channel 1 alone is busy.
    scanner.answer = [](std::uint64_t w) { return PollRequestWord::unpack(w).number == 1005 ? 0 : 1; };
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 1}, {1006, 2}, {2001, 3}})));
    for (const auto &[number, letter] : {std::pair{1005u, 'd'}, {1005u, 'h'}, {1006u, 'd'}, {1006u, 'h'}, {2001u, 'a'}})
        queues->EnqueueRequest(false, {number, 2, letter, true});

    queues->QueueStep();
    // A step offers one request from each channel, in channel order. The refused 'd' of 1005 keeps
    // its place at the head, and the 'h' behind it is not offered, since the channel is busy for
    // it too.
    EXPECT_EQ(scanner.requests, (std::vector{word(1005, 2, 'd'), word(1006, 2, 'd'), word(2001, 2, 'a')}));
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(1005, 2, 'd'), word(1005, 2, 'h')}));
    EXPECT_EQ(words(queues->channelQueue(2)), (std::vector{word(1006, 2, 'h')}));
    EXPECT_TRUE(queues->channelQueue(3).isEmpty());
    ASSERT_TRUE(queues->channelQueue(2).lastSent().has_value());
    EXPECT_EQ(queues->channelQueue(2).lastSent()->word, word(1006, 2, 'd'));
    // With no retry setting a request has one try, and the record counts the send just made, which
    // leaves 0.
    EXPECT_EQ(queues->channelQueue(2).lastSent()->tries, 0);
    // A request that was refused is not recorded as sent.
    EXPECT_FALSE(queues->channelQueue(1).lastSent().has_value());

    scanner.requests.clear();
    queues->QueueStep();
    // Channel 1 is offered the same 'd' again, channel 2 moves on to its second request, and
    // channel 3 is empty.
    EXPECT_EQ(scanner.requests, (std::vector{word(1005, 2, 'd'), word(1006, 2, 'h')}));
    EXPECT_EQ(queues->QueuedRequestCount(), 2);
}

TEST_F(RequestQueueTest, ADropNoticeDuringTheSendTakesOnlyThatComputersRequests)
{
    const auto queues = makeQueues();
    TeskarStandIn teskar(*queues);
    ScannerStandIn scanner;
    // This runs while QueueStep is still waiting for the scanner's answer, so the queue changes in
    // the middle of the send.
    scanner.answer = [&](std::uint64_t w) {
        // The connection failed: the scanner says so before it answers.
        const std::uint32_t number = PollRequestWord::unpack(w).number;
        if (number == 1005) {
            EXPECT_TRUE(winmsg::SendMessage(teskar.window.hwnd(), WM_DROP_COMPUTER_REQUESTS, number, 0).answered());
        }
        return 1;
    };
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 4}, {1006, 4}})));
    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    queues->EnqueueRequest(false, {1006, 1, 'd', true});
    queues->EnqueueRequest(false, {1005, 2, 'h', true});

    queues->QueueStep();
    EXPECT_EQ(scanner.requests, (std::vector{word(1005, 1, 'd')}));
    // The notice has already removed the request being sent, and 1006 has become the head. If the
    // step simply took off the head after the answer 1, it would lose the request of 1006, which
    // was never offered.
    EXPECT_EQ(words(queues->channelQueue(4)), (std::vector{word(1006, 1, 'd')}));

    queues->QueueStep();
    EXPECT_EQ(scanner.requests.back(), word(1006, 1, 'd'));
    EXPECT_TRUE(queues->channelQueue(4).isEmpty());
}

TEST_F(RequestQueueTest, ADropNoticeTakesEveryRequestOfOneComputerFromItsChannel)
{
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1, -1}, {1005, 4}, {1006, 4}})));
    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    queues->EnqueueRequest(false, {1006, 1, 'd', true});
    // The three requests of 1005 differ in run, letter and kind, and one went to the head by hand,
    // so the notice has to go by the computer number alone.
    queues->EnqueueRequest(true, {1005, 3, 'a', false, 2019, 3, 5, 7});
    queues->EnqueueRequest(false, {1005, 2, 'y', true});

    // Number 0 and a computer that is not polled have nothing waiting, and the call returns 0
    // without touching the other queues.
    EXPECT_EQ(queues->DropComputerRequests(0), 0);
    EXPECT_EQ(queues->DropComputerRequests(1), 0);
    EXPECT_EQ(queues->QueuedRequestCount(), 4);
    EXPECT_EQ(queues->DropComputerRequests(1005), 3);
    EXPECT_EQ(words(queues->channelQueue(4)), (std::vector{word(1006, 1, 'd')}));
}

TEST_F(RequestQueueTest, TheMapAndDropNoticesCountOnlyFromTheScannersProgram)
{
    const auto queues = makeQueues();
    TeskarStandIn teskar(*queues);
    QSignalSpy loaded(queues.get(), &RequestQueueWindow::channelMapLoaded);
    const QByteArray map = fullMap({{1005, 4}});

    // No scanner at all.
    winmsg::SendCopyData(teskar.window.hwnd(), 0, 0, map);
    EXPECT_EQ(loaded.count(), 0);

    // The scanner is another program: this one may not speak for it.
    const winmsg::Hwnd scanner =
        startPeer(QStringLiteral("ScannerPeer"), QString::fromUtf16(Caption::Scanner));
    ASSERT_NE(scanner, 0u);
    winmsg::SendCopyData(teskar.window.hwnd(), 0, 0, map);
    EXPECT_EQ(loaded.count(), 0);
    // Maps that were turned away must not start the queue step, which waits for the first accepted
    // map.
    EXPECT_FALSE(queues->isQueueStepRunning());

    // The peer sends the payload back to the window named in wParam, as itself.
    ASSERT_TRUE(winmsg::SendCopyData(scanner, teskar.window.hwnd(), 0, map).answered());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(queues->channelOf(1005), 4);
    EXPECT_TRUE(queues->isQueueStepRunning());

    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    // Sent by this process while the scanner belongs to the peer, so the notice is ignored and the
    // request stays.
    winmsg::SendMessage(teskar.window.hwnd(), WM_DROP_COMPUTER_REQUESTS, 1005, 0);
    EXPECT_EQ(queues->QueuedRequestCount(), 1);

    // A map with another tag is no channel map.
    ASSERT_TRUE(winmsg::SendCopyData(scanner, teskar.window.hwnd(), 7, map).answered());
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(RequestQueueTest, ReportLettersGoToTheViewerWithTheWholeNumber)
{
    ViewerStandIn viewer;
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 1}, {2100, 2}})));
    // '0', '1' and '2' are report letters for the viewer, while 'd' is a poll request for the
    // scanner. Computer 12345678 is not in the map and waits on channel 0.
    queues->EnqueueRequest(false, {1005, 1, '0', true});
    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    queues->EnqueueRequest(false, {2100, 2, '2', true});
    queues->EnqueueRequest(false, {12345678, 3, '1', true});

    queues->QueueStep(); // no scanner: the poll request waits, the reports go
    ASSERT_EQ(viewer.reports.size(), 3u);
    const AutoReport expected[] = {{1005, 1, '0'}, {2100, 2, '2'}, {12345678, 3, '1'}};
    // Indexes into `expected`, in the order the step visits the channels.
    const std::size_t order[] = {2, 0, 1}; // channel 0 first, then 1 and 2
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &[wParam, lParam] = viewer.reports[i];
        const AutoReport &report = expected[order[i]];
        EXPECT_EQ(AutoReportRequest::unpack(wParam, lParam), report);
        EXPECT_EQ(lParam, AutoReportRequest::pack(report)->lParam);
    }
    // The top eleven bits of lParam hold the number modulo 2048, and 2100 - 2048 = 52. lParam
    // alone would therefore name the wrong computer; unpack needs wParam as well to give back
    // 2100.
    EXPECT_EQ(viewer.reports[2].second >> 21, 52u); // 2100 in eleven bits
    // The report at the head of channel 1 was sent, and the poll request behind it now waits for a
    // scanner.
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(1005, 1, 'd')}));
    EXPECT_EQ(queues->QueuedRequestCount(), 1);
}

TEST_F(RequestQueueTest, AReportThatFindsNoViewerLeavesTheQueueAll)
{
    const auto queues = makeQueues(); // no viewer, and no viewer program to start
    queues->EnqueueRequest(false, {1005, 1, '1', true});
    queues->QueueStep();
    // A report is given up when no viewer can be had, whereas a poll request would wait. Kept at
    // the head, it would hold back the poll requests of its channel.
    EXPECT_EQ(queues->QueuedRequestCount(), 0);
}

TEST_F(RequestQueueTest, AMissingViewerIsStartedAndGetsTheReportsInTheirOrder)
{
    provideStandIn(QString::fromLatin1(Program::Viewer));
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 1}, {2100, 2}})));
    queues->EnqueueRequest(false, {1005, 1, '0', true});
    queues->EnqueueRequest(false, {2100, 3, '2', true});
    queues->QueueStep();
    // The reports leave the queues before the viewer has a window. They are held elsewhere until
    // it is up and are delivered while the loop below pumps messages.
    EXPECT_EQ(queues->QueuedRequestCount(), 0);

    ASSERT_TRUE(pumpUntil([&] { return standInLog(QStringLiteral("virdane")).size() == 3; }));
    const QStringList log = standInLog(QStringLiteral("virdane"));
    // Nothing follows the word because the viewer is started without arguments; the scanner's log
    // has "started 0" in this place.
    EXPECT_EQ(log[0], QStringLiteral("started "));
    EXPECT_EQ(log[1], QStringLiteral("report 1005 %1").arg(AutoReportRequest::pack({1005, 1, '0'})->lParam));
    EXPECT_EQ(log[2], QStringLiteral("report 2100 %1").arg(AutoReportRequest::pack({2100, 3, '2'})->lParam));
}

TEST_F(RequestQueueTest, AMissingScannerIsStartedOnceByTheProgramsFolderRule)
{
    provideStandIn(QString::fromLatin1(Program::Scanner));
    // The setting names a Windows path, and yet the program that runs is "scanner" in the programs
    // folder: the directory and the extension do not count, and neither does the capital letter.
    write([](ombrel::Batch &b) { b.modules().write(ombrel::modules::scanner, QStringLiteral("c:\\dispatch\\Scanner.exe")); });
    qputenv("DISPATCHER_STANDIN_DELAY", "300");
    const auto queues = makeQueues();
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 1}, {2100, 2}})));
    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    queues->EnqueueRequest(false, {2100, 2, 'h', true});

    // Steps while the scanner comes up start nothing more.
    for (int i = 0; i < 3; ++i) {
        queues->QueueStep();
        // The condition is never true, so this just handles messages for 30 ms.
        pumpUntil([] { return false; }, 30ms);
    }
    // The running program has its own copy of the environment. Removing the variable here keeps it
    // from slowing programs started by later tests.
    qunsetenv("DISPATCHER_STANDIN_DELAY");
    ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)) != 0; }));
    queues->QueueStep();
    // One step is enough, because the two requests wait on different channels.
    EXPECT_EQ(queues->QueuedRequestCount(), 0);

    const auto line = [](std::uint64_t w) {
        return QStringLiteral("poll %1 %2").arg(PollRequestWord::low(w)).arg(PollRequestWord::high(w));
    };
    // A single "started" line shows that the three earlier steps led to one start. Each poll line
    // holds the low and then the high half of the word.
    EXPECT_EQ(standInLog(QStringLiteral("scanner")),
              (QStringList{QStringLiteral("started 0"), line(word(1005, 1, 'd')), line(word(2100, 2, 'h'))}));
}

TEST_F(RequestQueueTest, AScannerThatDoesNotAnswerInTimeCountsAsBusyForTheWholeStep)
{
    provideStandIn(QString::fromLatin1(Program::Scanner));
    // Inherited by the scanner that the first step starts, which then answers more slowly than the
    // 200 ms deadline set below.
    qputenv("DISPATCHER_STANDIN_SLOW", "1000");
    QueueTimings timings = quickTimings();
    timings.scannerAnswer = 200ms;
    const auto queues = makeQueues(systemLocalTime, timings);
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{1005, 1}, {2100, 2}})));
    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    queues->EnqueueRequest(false, {2100, 2, 'h', true});
    queues->QueueStep(); // starts the scanner
    qunsetenv("DISPATCHER_STANDIN_SLOW");
    ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)) != 0; }));

    // One missed deadline ends the step: the next queue is not offered.
    const long long took = winmsg::test::millisecondsOf([&] { queues->QueueStep(); });
    // The bound shows that the step does not wait for the slow answer. Two missed deadlines would
    // also fit into it, so the log below is what proves that one request was offered.
    EXPECT_LT(took, 900);
    // Both requests stay, the offered one too: without an answer it does not count as taken,
    // although the scanner did receive it.
    EXPECT_EQ(queues->QueuedRequestCount(), 2);
    // Two lines are the start and one poll request; a third would mean the second channel had been
    // offered after the missed deadline.
    ASSERT_TRUE(pumpUntil([&] { return standInLog(QStringLiteral("scanner")).size() == 2; }));
    EXPECT_EQ(standInLog(QStringLiteral("scanner")).value(1),
              QStringLiteral("poll %1 %2")
                  .arg(PollRequestWord::low(word(1005, 1, 'd')))
                  .arg(PollRequestWord::high(word(1005, 1, 'd'))));
}

TEST_F(RequestQueueTest, AFailedStartWaitsForItsPauseBeforeTheNextOne)
{
    PartnerStart start(QString::fromUtf16(Caption::Scanner), {10s, 300ms, 1s});
    QSignalSpy found(&start, &PartnerStart::windowFound);
    EXPECT_FALSE(start.start(QStringLiteral("scanner.exe 0"))); // no such program yet
    provideStandIn(QString::fromLatin1(Program::Scanner));
    // The program exists by now, so the refusal comes from the pause alone, and the empty log
    // confirms that nothing was run.
    EXPECT_FALSE(start.start(QStringLiteral("scanner.exe 0"))); // the pause holds
    EXPECT_TRUE(standInLog(QStringLiteral("scanner")).isEmpty());

    bool begun = false;
    // pumpUntil asks again and again until the pause is over. `begun` comes first in the condition
    // so that start() is not called again after it has succeeded.
    ASSERT_TRUE(pumpUntil([&] { return begun = begun || start.start(QStringLiteral("scanner.exe 0")); }));
    EXPECT_TRUE(start.isStarting());
    EXPECT_FALSE(start.start(QStringLiteral("scanner.exe 0"))); // one at a time
    // Finding the window is what ends the starting state; until then a further start is refused.
    ASSERT_TRUE(pumpUntil([&] { return found.count() == 1; }));
    EXPECT_FALSE(start.isStarting());
    EXPECT_EQ(standInLog(QStringLiteral("scanner")), QStringList{QStringLiteral("started 0")});
}

TEST_F(RequestQueueTest, TheQueueStepRunsFromTheFirstMapUnlessLocked)
{
    ScannerStandIn scanner;
    QueueTimings timings = quickTimings();
    // Short enough for the timer to make the steps here; this test does not call QueueStep itself.
    timings.queueStep = 20ms;
    const auto queues = makeQueues(systemLocalTime, timings);
    TeskarStandIn teskar(*queues);
    QSignalSpy lockChanged(queues.get(), &RequestQueueWindow::queueLockChanged);

    queues->EnqueueRequest(false, {1005, 1, 'd', true});
    // A waiting request does not start the timer. The first map does, even one that places no
    // computer, and 1005 then goes out from channel 0.
    EXPECT_FALSE(queues->isQueueStepRunning());
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({})));
    EXPECT_TRUE(pumpUntil([&] { return scanner.requests.size() == 1; }));

    // 3 in wParam locks the queue and 2, further down, unlocks it.
    winmsg::SendMessage(teskar.window.hwnd(), WM_QUEUE_CONTROL, 3, 0);
    EXPECT_TRUE(queues->isQueueLocked());
    EXPECT_FALSE(queues->isQueueStepRunning());
    queues->EnqueueRequest(false, {1005, 1, 'h', true});
    // Time for about five steps of 20 ms, so a timer still running would have sent the 'h'.
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(scanner.requests.size(), 1u);
    EXPECT_EQ(queues->QueuedRequestCount(), 1);

    // Locked, a new map does not start the step either.
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({})));
    EXPECT_FALSE(queues->isQueueStepRunning());

    // Asking to queue a request from outside changes nothing.
    winmsg::SendMessage(teskar.window.hwnd(), WM_QUEUE_CONTROL, 0, PollRequestWord::high(word(1005, 2, 'a')));
    EXPECT_EQ(queues->QueuedRequestCount(), 1);
    EXPECT_TRUE(queues->isQueueLocked());

    winmsg::SendMessage(teskar.window.hwnd(), WM_QUEUE_CONTROL, 2, 0);
    EXPECT_TRUE(pumpUntil([&] { return scanner.requests.size() == 2; }));
    // The request queued under the lock was kept and goes out once the lock is lifted.
    EXPECT_EQ(scanner.requests.back(), word(1005, 1, 'h'));
    // One signal for the lock and one for the unlock; neither the map loaded under the lock nor
    // the message with 0 raised another.
    ASSERT_EQ(lockChanged.count(), 2);
    EXPECT_EQ(lockChanged[0][0].toBool(), true);
    EXPECT_EQ(lockChanged[1][0].toBool(), false);
}

} // namespace
} // namespace qm::dispatcher::test
