/*
 * Checks one channel's queue by itself, with no window, settings file or scanner. Small helpers
 * pack requests into 64-bit words, and the tests compare the queue's words in order, head first,
 * after putting, removing or recording entries. Each test builds its own queue, so the tests can
 * run in any order.
 */
#include "common/pollrequest.h"
#include "dispatcher/channelqueue.h"

#include <gtest/gtest.h>

namespace qm::dispatcher {
namespace {

// A request that cannot be packed fails the test with its number and goes on as word 0, instead of
// reading an empty optional.
std::uint64_t pack(const PollRequest &request)
{
    const auto word = PollRequestWord::pack(request);
    EXPECT_TRUE(word.has_value()) << request.number;
    return word.value_or(0);
}

std::uint64_t stored(std::uint32_t number, int run, char letter) { return pack({number, run, letter, true}); }

// Number, run and letter are fixed, so two of these words differ by their start time alone.
std::uint64_t dated(int month, int day, int hour, int year = 2019)
{
    return pack({1005, 1, 'd', false, year, month, day, hour});
}

TEST(SamePollRequest, ComparesEverythingButTheRunOfWholeComputerRequests)
{
    // The run is ignored for the letters 'y', 'n' and 't': 'y' of run 1 equals 'y' of run 2, while
    // 'd' of run 1 and 'd' of run 2 are two requests. The computer still counts for 'y'.
    const struct {
        const char *what;
        std::uint64_t a;
        std::uint64_t b;
        bool same;
    } cases[] = {
        {"the same request", stored(1005, 1, 'd'), stored(1005, 1, 'd'), true},
        {"another run", stored(1005, 1, 'd'), stored(1005, 2, 'd'), false},
        {"'y' of runs 1 and 2", stored(1005, 1, 'y'), stored(1005, 2, 'y'), true},
        {"'n' of runs 1 and 3", stored(1005, 1, 'n'), stored(1005, 3, 'n'), true},
        {"'t' of runs 2 and 3", stored(1005, 2, 't'), stored(1005, 3, 't'), true},
        {"'y' of two computers", stored(1005, 1, 'y'), stored(1006, 1, 'y'), false},
        {"'y' and 'd'", stored(1005, 1, 'y'), stored(1005, 1, 'd'), false},
        {"another computer", stored(1005, 1, 'd'), stored(1006, 1, 'd'), false},
        {"another letter", stored(1005, 1, 'd'), stored(1005, 1, 'h'), false},
        {"stored and shown", stored(1005, 1, 'd'), dated(1, 1, 0), false},
        {"the same start", dated(3, 5, 7), dated(3, 5, 7), true},
        {"January and September", dated(1, 5, 7), dated(9, 5, 7), false},
        {"another day", dated(3, 5, 7), dated(3, 6, 7), false},
        {"another hour", dated(3, 5, 7), dated(3, 5, 8), false},
        {"another year", dated(3, 5, 7, 2019), dated(3, 5, 7, 2020), false},
        {"a serial number", stored(12345678, 1, 's'), stored(12345678, 1, 's'), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SamePollRequest(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(SamePollRequest(c.b, c.a), c.same) << c.what << " (the other way)";
    }
}

std::vector<std::uint64_t> words(const ChannelQueue &queue)
{
    std::vector<std::uint64_t> result;
    for (const QueueEntry &entry : queue.entries())
        result.push_back(entry.word);
    return result;
}

TEST(ChannelQueue, AManualCopyMovesToTheHeadAndAnAutomaticCopyAddsNothing)
{
    ChannelQueue queue;
    EXPECT_TRUE(queue.putBack({stored(1, 1, 'd'), 1, 1}));
    EXPECT_TRUE(queue.putBack({stored(2, 1, 'd'), 1, 2}));
    EXPECT_TRUE(queue.putBack({stored(3, 1, 'd'), 1, 3}));

    EXPECT_FALSE(queue.putBack({stored(2, 1, 'd'), 1, 4}));
    EXPECT_EQ(words(queue), (std::vector{stored(1, 1, 'd'), stored(2, 1, 'd'), stored(3, 1, 'd')}));

    // The waiting copy is taken out of the tail, so 1, 2, 3 becomes 3, 1, 2, and the head carries
    // the new 5 tries in place of the old 1.
    queue.putFront({stored(3, 1, 'd'), 5, 5});
    EXPECT_EQ(words(queue), (std::vector{stored(3, 1, 'd'), stored(1, 1, 'd'), stored(2, 1, 'd')}));
    EXPECT_EQ(queue.head().tries, 5);

    queue.putFront({stored(4, 1, 'd'), 5, 6});
    EXPECT_EQ(queue.size(), 4);
}

TEST(ChannelQueue, RemovesOneComputerAndKeepsTheOrderOfTheRest)
{
    ChannelQueue queue;
    queue.putBack({stored(1005, 1, 'd'), 1, 1});
    queue.putBack({stored(1006, 1, 'd'), 1, 2});
    queue.putBack({stored(1005, 2, 'h'), 1, 3});
    queue.putBack({stored(1007, 3, 'a'), 1, 4});
    queue.putBack({dated(3, 5, 7), 1, 5});

    EXPECT_EQ(queue.removeComputer(1005), 3);
    EXPECT_EQ(words(queue), (std::vector{stored(1006, 1, 'd'), stored(1007, 3, 'a')}));
    EXPECT_EQ(queue.removeComputer(1005), 0);
    // An entry is named here by the last number it was put in with: 4 belongs to computer 1007. A
    // second removal finds nothing and says so.
    EXPECT_TRUE(queue.remove(4));
    EXPECT_FALSE(queue.remove(4));
    EXPECT_EQ(words(queue), (std::vector{stored(1006, 1, 'd')}));
}

TEST(ChannelQueue, TheLastSentRecordKeepsTheTriesLeft)
{
    ChannelQueue queue;
    queue.recordSent({stored(1005, 1, 'd'), 3, 1});
    ASSERT_TRUE(queue.lastSent().has_value());
    EXPECT_EQ(queue.lastSent()->tries, 2);
    // An entry with 0 tries leaves no record and clears the earlier one, whereas the 3 tries above
    // became 2 once the send was counted.
    queue.recordSent({stored(1005, 1, 'h'), 0, 2});
    EXPECT_FALSE(queue.lastSent().has_value());
}

} // namespace
} // namespace qm::dispatcher
