/*
 * Runs SerialPort against a pseudo-terminal, with the test acting as the device on the master
 * side. The fixture opens the slave through the port and passes it an eventfd as the stop
 * descriptor. The tests cover transfer in both directions, line settings, the read time-outs,
 * stopping, purging, exclusive use and hang-up. Timed tests check a lower bound that follows from
 * the time-outs and a generous upper one for slow machines.
 */
#include "platform/serial/serialport.h"

#include "platform/serial/baudrate.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>

#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace qm::serial {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pseudo-terminal: the test plays the device on the master side; the port opens
// the slave by its name.
class PtyPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        int slave = -1;
        char name[128] = {};
        // openpty() opens both ends, but just the slave's name is needed here; its descriptor is
        // closed so that the port can open the device itself.
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);
        device = QString::fromLocal8Bit(name);
        // An eventfd turns readable once a number above zero is written to it, which is what the
        // port waits for as a stop.
        stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_TRUE(port.open(device, stop)) << port.lastError();
        ASSERT_TRUE(port.setState({9600, Framing::Bits8NoParity}));
    }
    void TearDown() override
    {
        port.close();
        if (master >= 0)
            ::close(master);
        ::close(stop);
    }

    void deviceSends(const QByteArray &bytes) const
    {
        ASSERT_EQ(::write(master, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    }
    // Reads what the port sent, waiting a little for it.
    QByteArray deviceReceives(int size) const
    {
        QByteArray bytes(size, '\0');
        int got = 0;
        const auto deadline = Clock::now() + 2s;
        while (got < size && Clock::now() < deadline) {
            const ssize_t n = ::read(master, bytes.data() + got, static_cast<size_t>(size - got));
            if (n > 0)
                got += static_cast<int>(n);
        }
        return bytes.left(got);
    }
    // Times one read of `size` bytes.
    std::pair<IoResult, std::chrono::milliseconds> timedRead(std::size_t size)
    {
        const auto start = Clock::now();
        IoResult result = port.read(buffer.data(), size);
        // The cast cuts off fractions, so 149.9 ms counts as 149 and cannot pass a lower bound of
        // 150.
        return {result, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)};
    }

    int master = -1;
    int stop = -1;
    QString device;
    SerialPort port;
    std::array<std::uint8_t, 1024> buffer{};
};

TEST_F(PtyPort, BytesTravelBothWays)
{
    // The frame holds control characters, a zero and 0xFF, which raw mode has to pass unchanged.
    const std::uint8_t frame[] = {0xAA, 0x05, 0x06, 0x01, 0x00, 0xFF};
    ASSERT_TRUE(port.write(frame, sizeof frame).done());
    EXPECT_EQ(deviceReceives(6), QByteArray(reinterpret_cast<const char *>(frame), 6));

    // The length is given so that the bytes do not depend on a terminating zero.
    deviceSends(QByteArray("\x55\x05\x06", 3));
    ASSERT_TRUE(port.setTimeouts({.interval = 50ms, .totalConstant = 1000ms}));
    const IoResult got = port.read(buffer.data(), 3);
    ASSERT_TRUE(got.done());
    EXPECT_EQ(got.count, 3u);
    EXPECT_EQ(buffer[0], 0x55);
    EXPECT_EQ(buffer[2], 0x06);
}

TEST_F(PtyPort, AnyRateAndBothFramings)
{
    // A pseudo-terminal keeps 8 bits without parity whatever it is told; the odd
    // parity and its check stay visible.
    ASSERT_TRUE(port.setState({31250, Framing::Bits7OddParity}));
    // 31250 has no standard rate constant, so this goes through the path for arbitrary rates.
    EXPECT_EQ(detail::baudRate(port.descriptor()), 31250);
    termios settings{};
    ASSERT_EQ(::tcgetattr(port.descriptor(), &settings), 0);
    EXPECT_TRUE(settings.c_cflag & PARODD);
    EXPECT_TRUE(settings.c_iflag & INPCK);

    // Going back to 8N1 has to clear the parity flags that the state before had set.
    ASSERT_TRUE(port.setState({2400, Framing::Bits8NoParity}));
    EXPECT_EQ(detail::baudRate(port.descriptor()), 2400);
    ASSERT_EQ(::tcgetattr(port.descriptor(), &settings), 0);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(settings.c_cflag & PARODD);
    EXPECT_FALSE(settings.c_iflag & INPCK);
    EXPECT_FALSE(settings.c_lflag & (ECHO | ICANON));
}

TEST_F(PtyPort, TotalTimeOutEndsAReadThatGetsNothing)
{
    // The 20 ms interval must not end this read, as no byte ever starts it; the total of 0 × 10 +
    // 150 ms does.
    ASSERT_TRUE(port.setTimeouts({.interval = 20ms, .totalConstant = 150ms}));
    const auto [result, took] = timedRead(10);
    EXPECT_TRUE(result.done());
    EXPECT_EQ(result.count, 0u);
    EXPECT_GE(took, 150ms);
    EXPECT_LT(took, 1000ms);
}

TEST_F(PtyPort, TotalTimeOutGrowsWithTheBytesAskedFor)
{
    ASSERT_TRUE(port.setTimeouts({.totalMultiplier = 20ms, .totalConstant = 40ms}));
    const auto [result, took] = timedRead(8); // 8 × 20 + 40 ms
    EXPECT_EQ(result.count, 0u);
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 1000ms);
}

TEST_F(PtyPort, IntervalTimeOutEndsTheReadAfterAGap)
{
    // The total would allow 3 s; the gap after the third byte ends the read.
    ASSERT_TRUE(port.setTimeouts({.interval = 80ms, .totalConstant = 3000ms}));
    deviceSends("abc");
    const auto [result, took] = timedRead(10);
    // Three of ten bytes is still a finished read: a time-out gives a short count, not an error.
    EXPECT_EQ(result.count, 3u);
    EXPECT_GE(took, 80ms);
    EXPECT_LT(took, 1000ms);
}

TEST_F(PtyPort, IntervalAloneWaitsForTheFirstByteAsLongAsItTakes)
{
    // The first byte comes after 300 ms, later than the 250 ms interval, so an interval counted
    // from the start would end the read empty. With the last bytes near 320 ms, the read ends at
    // about 570 ms.
    ASSERT_TRUE(port.setTimeouts({.interval = 250ms}));
    std::thread device([this] {
        std::this_thread::sleep_for(300ms);
        deviceSends("x");
        std::this_thread::sleep_for(20ms); // well within the interval, also on a loaded machine
        deviceSends("yz");
    });
    const auto [result, took] = timedRead(10);
    device.join();
    EXPECT_EQ(result.count, 3u);
    EXPECT_GE(took, 300ms);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 3), "xyz");
}

TEST_F(PtyPort, StopWakesAReadWithoutTimeOuts)
{
    // With no time-outs the read would wait for its ten bytes, so here it takes the stop to end
    // it.
    ASSERT_TRUE(port.setTimeouts({}));
    std::thread stopper([this] {
        std::this_thread::sleep_for(100ms);
        // An eventfd takes its value as eight bytes, hence the 64-bit type.
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    });
    const auto [result, took] = timedRead(10);
    stopper.join();
    EXPECT_EQ(result.status, IoResult::Status::Stopped);
    EXPECT_LT(took, 2000ms);
}

TEST_F(PtyPort, PurgeDiscardsWhatCameBefore)
{
    deviceSends("stale bytes");
    // Gives the bytes time to reach the slave's input queue; any arriving after the purge would be
    // read as new.
    std::this_thread::sleep_for(20ms);
    port.purge();
    ASSERT_TRUE(port.setTimeouts({.totalConstant = 50ms}));
    EXPECT_EQ(port.read(buffer.data(), 32).count, 0u);
}

TEST_F(PtyPort, APortIsNotShared)
{
    SerialPort second;
    EXPECT_FALSE(second.open(device));
    // EBUSY comes from the terminal's exclusive mode or, for root, which that mode does not stop,
    // from the file lock. The lock also works within one process, because it belongs to the opened
    // file and not to the process.
    EXPECT_EQ(second.lastError(), EBUSY);
    port.close();
    EXPECT_TRUE(second.open(device));
}

TEST_F(PtyPort, MissingDeviceAndPlainFileAreRefused)
{
    SerialPort other;
    EXPECT_FALSE(other.open(QStringLiteral("/dev/no-such-port")));
    EXPECT_EQ(other.lastError(), ENOENT);
    // /dev/null exists and opens, so it is the terminal check that refuses it.
    EXPECT_FALSE(other.open(QStringLiteral("/dev/null")));
    EXPECT_EQ(other.lastError(), ENOTTY);
}

TEST_F(PtyPort, APseudoTerminalHasNoModemLinesAndThatIsNoError)
{
    port.lines().setRts(true);
    port.lines().setDtr(false);
    EXPECT_FALSE(port.lines().carrier().has_value());
    EXPECT_TRUE(port.drain());
    const std::uint8_t byte = 0x42;
    EXPECT_TRUE(port.write(&byte, 1).done());
}

TEST_F(PtyPort, ALineThatHungUpFailsTheRead)
{
    ::close(master);
    // Marks the master as closed, so that TearDown() does not close the descriptor a second time.
    master = -1;
    ASSERT_TRUE(port.setTimeouts({.totalConstant = 500ms}));
    const IoResult result = port.read(buffer.data(), 4);
    EXPECT_EQ(result.status, IoResult::Status::Failed);
    // The hang-up may show in the read call or in the poll after it; waitFor() reports it as EIO
    // too.
    EXPECT_EQ(result.error, EIO);
}

} // namespace
} // namespace qm::serial
