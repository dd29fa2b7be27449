/*
 * Fires poll groups through RequestQueueWindow, by schedule, by trigger name and by hand, and
 * reads the result from the channel queues. The clock is the fixture's `now`, a second of the day
 * that a test moves before it calls ScheduleStep. Computer 12 is mapped to channel 1, so its
 * requests show up in that queue, and since QueueStep is not called here they stay there to be
 * compared.
 */
#include "common/pollrequest.h"
#include "dispatcher/tests/fixture.h"

namespace qm::dispatcher::test {
namespace {

constexpr int at(int hours, int minutes = 0, int seconds = 0) { return hours * 3600 + minutes * 60 + seconds; }

std::vector<std::uint64_t> words(const ChannelQueue &queue)
{
    std::vector<std::uint64_t> result;
    for (const QueueEntry &entry : queue.entries())
        result.push_back(entry.word);
    return result;
}

// Two groups: "Часовая" (letters d, h; computer 12 runs 1 and 3, computer 1005 without
// runs; every full hour) and "grIP5" (letter i; computer 12 run 1 twice).
class GroupFiringTest : public DispatcherTest {
protected:
    // The base class comes first because it makes the folders. The settings must be written before
    // the map is loaded, since loading a map is what reads the groups.
    void SetUp() override
    {
        DispatcherTest::SetUp();
        write([&](ombrel::Batch &b) {
            addComputer(b, 12, 3);
            addComputer(b, 1005, 3);
            b.groups().write(ombrel::groups::order, QStringLiteral("1,2"));
            b.gr(1).write(ombrel::gr::name, QStringLiteral("Часовая"));
            b.gr(1).write(ombrel::gr::param, QStringLiteral("dh"));
            b.gr(1).write(ombrel::gr::qor, QStringLiteral("12:13,1005:"));
            b.gr(1).write(ombrel::gr::time, QStringLiteral("(08:00:00/01:00:00)"));
            b.gr(2).write(ombrel::gr::name, QStringLiteral("grIP5"));
            b.gr(2).write(ombrel::gr::param, QStringLiteral("i"));
            b.gr(2).write(ombrel::gr::qor, QStringLiteral("12:11"));
        });
        // The lambda reads `now` at each call, so assigning to it moves the clock of the queues
        // already made.
        queues = makeQueues([this] { return QDateTime(QDate(2024, 3, 1), QTime(0, 0).addSecs(now)); });
        ASSERT_TRUE(queues->LoadChannelMap(fullMap({{12, 1}})));
    }

    int now = at(7, 59, 58);
    std::unique_ptr<RequestQueueWindow> queues;
};

TEST_F(GroupFiringTest, TheScheduleFiresTheGroupAtItsSecondOnlyInAutomaticMode)
{
    ASSERT_EQ(queues->groups().size(), 2);
    queues->ScheduleStep();
    EXPECT_FALSE(queues->isScheduleStepRunning());

    queues->SetAutoMode(true);
    EXPECT_TRUE(queues->isScheduleStepRunning());
    for (const int second : {at(7, 59, 58), at(7, 59, 59)}) {
        now = second;
        queues->ScheduleStep();
        EXPECT_EQ(queues->QueuedRequestCount(), 0) << second;
    }
    now = at(8);
    queues->ScheduleStep();
    queues->ScheduleStep(); // the same second again
    // The order goes run by run and, within a run, letter by letter. Computer 1005 has no runs in
    // the group and adds nothing. The second step at 08:00:00 leaves the four requests as they
    // are.
    const std::vector expected{word(12, 1, 'd'), word(12, 1, 'h'), word(12, 3, 'd'), word(12, 3, 'h')};
    EXPECT_EQ(words(queues->channelQueue(1)), expected);
    EXPECT_EQ(queues->channelQueue(1).entries()[0].tries, 1);

    now = at(8, 0, 1);
    queues->ScheduleStep();
    EXPECT_EQ(queues->QueuedRequestCount(), 4);
}

TEST_F(GroupFiringTest, ATriggerWaitsForAutomaticModeAndFiresItsGroupOnce)
{
    queues->SetPendingTriggerName(QStringLiteral("grIP5"));
    queues->SetAutoMode(false);
    EXPECT_FALSE(queues->isScheduleStepRunning());

    queues->SetAutoMode(true);
    // One second before the hourly group is due, so what is queued here can come from the trigger
    // alone.
    now = at(7, 59, 59);
    queues->ScheduleStep();
    EXPECT_TRUE(queues->PendingTriggerName().isEmpty());
    // 12:11 asks for run 1 twice: the copy is not queued again.
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(12, 1, 'i')}));

    queues->SetPendingTriggerName(QStringLiteral("grIP6"));
    now = at(8, 30);
    queues->ScheduleStep();
    EXPECT_EQ(queues->PendingTriggerName(), QStringLiteral("grIP6")); // no such group: it waits
}

TEST_F(GroupFiringTest, AManualFireGoesToTheHeadsInTheGroupsOrder)
{
    queues->EnqueueRequest(false, {12, 2, 'a', true});
    queues->EnqueueRequest(false, {12, 3, 'h', true});
    // Two requests wait and the group asks for four, one of them (run 3, 'h') already waiting.
    // That one moves up to its place in the group's order instead of appearing twice, so five are
    // left and run 2 'a' is pushed to the end.
    queues->FireGroup(0, true);
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(12, 1, 'd'), word(12, 1, 'h'), word(12, 3, 'd'),
                                                           word(12, 3, 'h'), word(12, 2, 'a')}));
    EXPECT_EQ(queues->channelQueue(1).head().tries, 1);
}

TEST_F(GroupFiringTest, AManualFireMayNameOneMemberOrOneRun)
{
    // Groups are counted from 0 but members from 1: this is the first group, its first member
    // (computer 12), run 3.
    queues->FireGroup(0, true, 1, 3);
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(12, 3, 'd'), word(12, 3, 'h')}));
    queues->FireGroup(0, true, 1, 2); // not a run of the member
    queues->FireGroup(0, true, 2);    // a member without runs
    queues->FireGroup(5, true);       // no such group
    EXPECT_EQ(queues->QueuedRequestCount(), 2);
    // Without a run the member's runs 1 and 3 are both asked for. The two requests of run 3
    // already wait and are moved, so the queue holds four and not six.
    queues->FireGroup(0, true, 1);
    EXPECT_EQ(words(queues->channelQueue(1)), (std::vector{word(12, 1, 'd'), word(12, 1, 'h'), word(12, 3, 'd'),
                                                           word(12, 3, 'h')}));
}

TEST_F(GroupFiringTest, ANewMapReadsTheGroupsAgainAndKeepsAutomaticMode)
{
    queues->SetAutoMode(true);
    // Section 1 stays in the file; leaving it out of `order` is enough to drop the group at the
    // next map.
    write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::order, QStringLiteral("2")); });
    ASSERT_TRUE(queues->LoadChannelMap(fullMap({{12, 1}})));
    ASSERT_EQ(queues->groups().size(), 1);
    EXPECT_EQ(queues->groups()[0].name, QStringLiteral("grIP5"));
    EXPECT_TRUE(queues->autoMode());
    EXPECT_TRUE(queues->isScheduleStepRunning());
}

} // namespace
} // namespace qm::dispatcher::test
