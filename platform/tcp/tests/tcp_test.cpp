/*
 * Checks the socket's deadlines, stops and errors over real loopback connections, and the address
 * parsing on its own. The fixture connects a client to its own listener and accepts the other end
 * as a plain blocking descriptor, through which a test plays the device. Where the client must be
 * waiting when something happens, a second thread acts after a short sleep. The address tests use
 * the machine's own resolver and service list.
 */
#include "platform/tcp/address.h"
#include "platform/tcp/tcpsocket.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::tcp {
namespace {

using namespace std::chrono_literals;

// A listener on 127.0.0.1 and a free port; the test plays the peer.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, so the kernel picks a free one; getsockname then writes it
        // into address for the client to connect to.
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 4), 0);
        socklen_t length = sizeof address;
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
        stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_EQ(client.create(stop), 0);
        // Connecting before accept works on one thread because the kernel completes the connection
        // in the listener's queue.
        ASSERT_EQ(client.connect(address, Clock::now() + 2s), 0);
        peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override
    {
        // Runs even when SetUp fails halfway, and peer is also -1 after a test has closed it
        // itself.
        client.close();
        if (peer >= 0)
            ::close(peer);
        ::close(listener);
        ::close(stop);
    }
    void peerSends(const QByteArray &bytes) const
    {
        ASSERT_EQ(::send(peer, bytes.constData(), static_cast<size_t>(bytes.size()), 0), bytes.size());
    }

    int listener = -1;
    int peer = -1;
    int stop = -1;
    sockaddr_in address{};
    TcpSocket client;
    std::array<std::uint8_t, 64> buffer{};
};

TEST_F(Loopback, SendAndReceiveExactly)
{
    const std::uint8_t frame[] = {0xFF, 0xAA, 0x05, 0x06};
    ASSERT_TRUE(client.send(frame, sizeof frame, Clock::now() + 1s).done());
    std::array<char, 4> got{};
    ASSERT_EQ(::recv(peer, got.data(), got.size(), MSG_WAITALL), 4);
    EXPECT_EQ(static_cast<std::uint8_t>(got[1]), 0xAA);

    // Two pieces with a pause between them make receiveExactly wait in the middle and join "ab"
    // and "cde".
    std::thread device([this] {
        peerSends("ab");
        std::this_thread::sleep_for(30ms);
        peerSends("cde");
    });
    const IoResult result = client.receiveExactly(buffer.data(), 5, Clock::now() + 2s);
    // Joined before the assertions, since a failed ASSERT returns from the test and destroying a
    // thread still joinable ends the process.
    device.join();
    ASSERT_TRUE(result.done());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 5), "abcde");
}

TEST_F(Loopback, DeadlineEndsAShortReceive)
{
    peerSends("ab");
    const auto start = Clock::now();
    // Only 2 of the 5 bytes ever come, so the call must last the full 150 ms and still report
    // those 2.
    const IoResult result = client.receiveExactly(buffer.data(), 5, start + 150ms);
    EXPECT_EQ(result.status, IoResult::Status::TimedOut);
    EXPECT_EQ(result.count, 2u);
    EXPECT_GE(Clock::now() - start, 150ms);
}

TEST_F(Loopback, PeerThatClosesEndsTheReceive)
{
    peerSends("abc");
    ::close(peer);
    // Keeps TearDown from closing the same number again, which by then could belong to another
    // descriptor.
    peer = -1;
    // Bytes sent before the close are delivered first: the client gets the 3, and only the next
    // recv reports the end.
    const IoResult result = client.receiveExactly(buffer.data(), 10, Clock::now() + 2s);
    EXPECT_EQ(result.status, IoResult::Status::PeerClosed);
    EXPECT_EQ(result.count, 3u);
}

TEST_F(Loopback, StopWakesAWait)
{
    std::thread stopper([this] {
        std::this_thread::sleep_for(50ms);
        const std::uint64_t one = 1;
        // A count above 0 makes the eventfd readable, and it stays so because nobody reads it.
        ASSERT_EQ(::write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    });
    const auto start = Clock::now();
    // The deadline lies far beyond the 5 s checked below, so an early return can only come from
    // the stop.
    const IoResult result = client.receiveSome(buffer.data(), 10, start + 10s);
    stopper.join();
    EXPECT_EQ(result.status, IoResult::Status::Stopped);
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST(TcpConnect, NoListenerIsRefused)
{
    // A port that was just free.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);

    TcpSocket client;
    // Without a stop descriptor, waitFor polls the socket alone.
    ASSERT_EQ(client.create(), 0);
    EXPECT_EQ(client.connect(address, Clock::now() + 2s), ECONNREFUSED);
    // A refused connect leaves the descriptor open, so this failure comes from the system's send
    // and not from the check for a closed socket.
    EXPECT_EQ(client.send(reinterpret_cast<const std::uint8_t *>("x"), 1, Clock::now() + 1s).status,
              IoResult::Status::Failed);
}

TEST(TcpAddress, DottedForms)
{
    const auto text = [](const char *dotted) -> QString {
        const std::optional<in_addr> address = ParseDottedAddress(QString::fromLatin1(dotted));
        // inet_ntoa returns a static buffer that its next call overwrites, so the text is copied
        // at once.
        return address ? QString::fromLatin1(::inet_ntoa(*address)) : QStringLiteral("none");
    };
    EXPECT_EQ(text("192.168.1.20"), "192.168.1.20");
    EXPECT_EQ(text("255.255.255.255"), "255.255.255.255");
    // In a short form the last number fills all the remaining bytes, so the 5 becomes 0.0.5.
    EXPECT_EQ(text("10.5"), "10.0.0.5");
    // A 0x prefix marks a hexadecimal part: 0x7f is 127.
    EXPECT_EQ(text("0x7f.1"), "127.0.0.1");
    EXPECT_EQ(text("host.example"), "none");
    EXPECT_EQ(text(""), "none");
}

TEST(TcpAddress, HostAndService)
{
    ResolvedAddress resolved = ResolveAddress(QStringLiteral("127.0.0.1"), QStringLiteral("4001"));
    ASSERT_EQ(resolved.status, ResolvedAddress::Status::Ok);
    EXPECT_EQ(ntohs(resolved.address.sin_port), 4001);
    EXPECT_EQ(ntohl(resolved.address.sin_addr.s_addr), INADDR_LOOPBACK);

    // Takes both name paths: "localhost" is no dotted address and "http" no number, so the
    // resolver and the service list must know them.
    resolved = ResolveAddress(QStringLiteral("localhost"), QStringLiteral("http"));
    ASSERT_EQ(resolved.status, ResolvedAddress::Status::Ok);
    EXPECT_EQ(ntohs(resolved.address.sin_port), 80);

    EXPECT_EQ(ResolveAddress(QStringLiteral("127.0.0.1"), QStringLiteral("no-such-service")).status,
              ResolvedAddress::Status::UnknownService);
    // A number above 65535 is refused before the conversion to 16 bits, which would turn 70000
    // into 4464.
    EXPECT_EQ(ResolveAddress(QStringLiteral("127.0.0.1"), QStringLiteral("70000")).status,
              ResolvedAddress::Status::UnknownService);
    // The .invalid domain is reserved and never resolves. The port is good, so the status can come
    // only from the host.
    EXPECT_EQ(ResolveAddress(QStringLiteral("no-such-host.invalid"), QStringLiteral("80")).status,
              ResolvedAddress::Status::UnknownHost);
}

} // namespace
} // namespace qm::tcp
