/*
 * Tests the emulated line at two levels: RequestReader is fed raw bytes directly, while
 * DeviceEmulator is talked to over a loopback TCP socket. frame() closes a request with its CRC,
 * exchange() sends it and collects what comes back, and the tests check the length, bytes and CRC
 * of that. Faults are planned on the emulator before the exchanges they are to hit.
 */
#include "emulators/device/deviceemulator.h"

#include "common/crc16.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::emulators {
namespace {

using namespace std::chrono_literals;

// The caller writes the whole length, CRC included, as the third byte: AA 05 06 01 is four bytes
// and becomes six.
QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray f;
    for (const int b : bytes)
        f.append(static_cast<char>(b));
    AppendCrc16(f);
    return f;
}

TEST(RequestReader, FindsFramesBehindPreambleAndNoise)
{
    RequestReader reader;
    const QByteArray ident = frame({0xAA, 0x05, 0x06, 0x01});
    QByteArray broken = frame({0xAA, 0x07, 0x07, 0x04, 0x01});
    // Index 5 is the first CRC byte after five bytes of content, so the length still fits but the
    // check fails.
    broken[5] = static_cast<char>(broken.at(5) ^ 0x01);
    const QByteArray stream = QByteArray(5, static_cast<char>(0xFF)) + QByteArray("\x13\x00", 2) + broken + ident;
    // The stream is 5 + 2 + 7 + 6 = 20 bytes. The first 17 end in the middle of ident, so the
    // reader must keep half a frame between calls.
    const QList<DeviceRequest> first = reader.feed(stream.left(stream.size() - 3));
    EXPECT_TRUE(first.isEmpty());
    const QList<DeviceRequest> rest = reader.feed(stream.right(3));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.first().frame, ident);
}

// A raw TCP peer of the emulator.
class EmulatorOverTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        line.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 45, 27, false}));
        const std::uint16_t port = line.startTcp();
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    void TearDown() override { ::close(fd); }

    // What comes within `within` after sending `request`.
    QByteArray exchange(const QByteArray &request, std::chrono::milliseconds within = 300ms)
    {
        // EXPECT, not ASSERT: a fatal assertion needs a function returning void.
        EXPECT_EQ(::send(fd, request.constData(), static_cast<size_t>(request.size()), 0), request.size());
        QByteArray got;
        pollfd waiter{fd, POLLIN, 0};
        // The wait starts anew after each chunk, so a reply ends with a quiet spell of this
        // length, and silence costs one full wait.
        while (::poll(&waiter, 1, static_cast<int>(within.count())) > 0) {
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

    DeviceEmulator line;
    int fd = -1;
};

TEST_F(EmulatorOverTcp, AnswersItsAddressWithRunAndCrc)
{
    const QByteArray reply = exchange(frame({0xAA, 0x05, 0x07, 0x04, 0x02}));
    ASSERT_GE(reply.size(), 7);
    EXPECT_EQ(static_cast<std::uint8_t>(reply.at(0)), 0x55);
    EXPECT_EQ(reply.at(1), 0x05);
    EXPECT_EQ(reply.at(2), reply.size());
    EXPECT_EQ(static_cast<std::uint8_t>(reply.at(3)), 0x84);
    EXPECT_EQ(reply.at(4), 0x02);
    EXPECT_TRUE(HasValidCrc16(reply));

    EXPECT_TRUE(exchange(frame({0xAA, 0x06, 0x07, 0x04, 0x02})).isEmpty()) << "another address";
    // The request to address 6 is recorded too, though it got no answer.
    EXPECT_EQ(line.requests().size(), 2);
}

TEST_F(EmulatorOverTcp, WaitReplyComesFirst)
{
    line.injectFault(Fault::WaitFirst);
    const QByteArray got = exchange(frame({0xAA, 0x05, 0x0E, 0x28, 0x01, 0xFF, 0x18, 0x05, 0x0F, 0x00, 0x00, 0x00}));
    // More than nine bytes means that another reply follows the nine-byte wait reply.
    ASSERT_GT(got.size(), 9);
    const QByteArray wait = got.left(9);
    EXPECT_EQ(wait.at(2), 9);
    EXPECT_EQ(wait.at(5), 0);
    EXPECT_EQ(wait.at(6), 1);
    EXPECT_TRUE(HasValidCrc16(wait));
    EXPECT_TRUE(HasValidCrc16(got.mid(9)));
}

TEST_F(EmulatorOverTcp, FaultsRunOutAfterTheirCount)
{
    const QByteArray ident = frame({0xAA, 0x05, 0x06, 0x01});
    line.injectFault(Fault::Silence, 2);
    EXPECT_TRUE(exchange(ident).isEmpty());
    EXPECT_TRUE(exchange(ident).isEmpty());
    EXPECT_FALSE(exchange(ident).isEmpty());
}

TEST_F(EmulatorOverTcp, PlannedGoodRepliesPutOffTheFault)
{
    const QByteArray ident = frame({0xAA, 0x05, 0x06, 0x01});
    line.injectFault(Fault::None, 2);
    // Planned second, so it takes over after the two good replies; the count of -1 outlasts both
    // exchanges checked below.
    line.injectFault(Fault::Silence, -1);
    EXPECT_FALSE(exchange(ident).isEmpty());
    EXPECT_FALSE(exchange(ident).isEmpty());
    EXPECT_TRUE(exchange(ident).isEmpty());
    EXPECT_TRUE(exchange(ident).isEmpty());
}

} // namespace
} // namespace qm::emulators
