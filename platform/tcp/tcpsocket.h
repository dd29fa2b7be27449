#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <netinet/in.h>

// A blocking TCP client for a worker thread: every wait has a deadline and wakes
// at once on a stop descriptor (readable while a stop is requested).
//
//   TcpSocket socket;
//   socket.create(stop.descriptor());
//   if (int error = socket.connect(address, Clock::now() + 5s)) ...
//   socket.send(frame, n, deadline);
//   IoResult got = socket.receiveExactly(reply, 16, Clock::now() + 4s);
namespace qm::tcp {

using Clock = std::chrono::steady_clock;

struct IoResult {
    enum class Status {
        Done,       // count bytes moved
        PeerClosed, // the peer ended the connection; count bytes came before
        TimedOut,   // the deadline passed; count bytes came before
        Stopped,    // the stop descriptor became readable
        Failed      // error holds errno
    };
    Status status = Status::Done;
    std::size_t count = 0;
    int error = 0;

    bool done() const { return status == Status::Done; }
};

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket &&other) noexcept;
    TcpSocket &operator=(TcpSocket &&other) noexcept;
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // A new IPv4 stream socket in place of the old one; 0 or errno.
    int create(int stopDescriptor = -1);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    void close();

    // 0 when connected; else errno: ETIMEDOUT when the deadline passed, ECANCELED
    // on a stop, or what the connect failed with.
    int connect(const sockaddr_in &address, Clock::time_point deadline);

    // Sends every byte unless the deadline passes first.
    IoResult send(const std::uint8_t *data, std::size_t size, Clock::time_point deadline);
    // What has come, at least one byte, up to `size`; waits for it until the deadline.
    IoResult receiveSome(std::uint8_t *data, std::size_t size, Clock::time_point deadline);
    // Exactly `size` bytes unless the deadline passes or the peer closes first.
    IoResult receiveExactly(std::uint8_t *data, std::size_t size, Clock::time_point deadline);

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    Wait waitFor(short events, Clock::time_point deadline);

    int m_fd = -1;
    int m_stopFd = -1;
    int m_lastError = 0;
};

} // namespace qm::tcp
