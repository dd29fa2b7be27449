/*
 * Checks that a stop request is seen both by a thread in sleepFor and by one polling the
 * descriptor, and that it lasts until clear.
 */
#include "scanner/channel/stopsignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <poll.h>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;

// The zero timeout makes poll report the present state without waiting.
bool readable(int fd)
{
    pollfd waiter{fd, POLLIN, 0};
    return ::poll(&waiter, 1, 0) == 1;
}

TEST(StopSignal, ASleepRunsItsCourseWithoutAStop)
{
    StopSignal stop;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stop.sleepFor(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_FALSE(readable(stop.descriptor()));
}

TEST(StopSignal, AStopWakesASleepAndAPoll)
{
    StopSignal stop;
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(20ms);
        stop.request();
    });
    // The 10 s sleep against the 5 s limit below shows that the request at about 20 ms ended it,
    // not its own timeout.
    EXPECT_FALSE(stop.sleepFor(10s));
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(stop.requested());
    EXPECT_TRUE(readable(stop.descriptor()));
    // The request still stands, so a new sleep returns false too.
    EXPECT_FALSE(stop.sleepFor(10s));
    stop.clear();
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(readable(stop.descriptor()));
    EXPECT_TRUE(stop.sleepFor(1ms));
}

} // namespace
} // namespace qm::scanner
