/*
 * Gives a non-blocking socket the behaviour of blocking calls with a deadline. send and
 * receiveSome try the system call first and, when it would block, sleep in waitFor, which polls
 * the socket together with the stop descriptor, and then try again; connect starts the connection,
 * waits the same way and reads the outcome. receiveExactly loops over receiveSome. create must
 * succeed before connect, and the transfers need a connected socket.
 */
#include "platform/tcp/tcpsocket.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::tcp {

namespace {

int toMilliseconds(Clock::duration duration)
{
    // Rounds up, so that 0.4 ms left becomes 1 and not 0, with which waitFor would spin until the
    // deadline. A passed deadline gives 0: poll looks once without sleeping. The cap, about 12
    // days, keeps the number within int, and waitFor polls again for a later deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

// Keeps the count in result, so the caller still learns how many bytes moved before the error.
IoResult failed(IoResult result, int error)
{
    result.status = IoResult::Status::Failed;
    result.error = error;
    return result;
}

} // namespace

TcpSocket::~TcpSocket() { close(); }

TcpSocket::TcpSocket(TcpSocket &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stopFd(other.m_stopFd), m_lastError(other.m_lastError)
{
}

TcpSocket &TcpSocket::operator=(TcpSocket &&other) noexcept
{
    if (this != &other) {
        close();
        // Leaves -1 behind, so only one of the two objects closes the descriptor. The stop
        // descriptor is merely copied, as close() never closes it.
        m_fd = std::exchange(other.m_fd, -1);
        m_stopFd = other.m_stopFd;
        m_lastError = other.m_lastError;
    }
    return *this;
}

int TcpSocket::create(int stopDescriptor)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_fd < 0)
        return errno;
    // Frames are small and each waits for its reply: send them at once.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_stopFd = stopDescriptor;
    return 0;
}

void TcpSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int TcpSocket::connect(const sockaddr_in &address, Clock::time_point deadline)
{
    if (m_fd < 0)
        return EBADF;
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    // The connection is under way; the socket turns writable once the attempt has ended, well or
    // badly.
    switch (waitFor(POLLOUT, deadline)) {
    case Wait::TimedOut:
        return ETIMEDOUT;
    case Wait::Stopped:
        return ECANCELED;
    case Wait::Failed:
        return m_lastError;
    case Wait::Ready:
        break;
    }
    // SO_ERROR tells how the attempt ended: 0 for connected, or an error such as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

IoResult TcpSocket::send(const std::uint8_t *data, std::size_t size, Clock::time_point deadline)
{
    IoResult result;
    if (m_fd < 0)
        return failed(result, ENOTCONN);
    while (result.count < size) {
        // MSG_NOSIGNAL turns a broken connection into EPIPE; without it SIGPIPE would by default
        // end the process.
        const ssize_t n = ::send(m_fd, data + result.count, size - result.count, MSG_NOSIGNAL);
        if (n > 0) {
            result.count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return failed(result, errno);
        // Reached when the send buffer is full. The deadline and the stop are looked at only here,
        // so bytes the kernel takes at once go out regardless of both.
        const Wait wait = waitFor(POLLOUT, deadline);
        if (wait == Wait::TimedOut)
            result.status = IoResult::Status::TimedOut;
        else if (wait == Wait::Stopped)
            result.status = IoResult::Status::Stopped;
        else if (wait == Wait::Failed)
            return failed(result, m_lastError);
        if (wait != Wait::Ready)
            return result;
    }
    return result;
}

IoResult TcpSocket::receiveSome(std::uint8_t *data, std::size_t size, Clock::time_point deadline)
{
    IoResult result;
    if (m_fd < 0)
        return failed(result, ENOTCONN);
    for (;;) {
        const ssize_t n = ::recv(m_fd, data, size, 0);
        if (n > 0) {
            result.count = static_cast<std::size_t>(n);
            return result;
        }
        // Needs a size above 0, because a recv of no bytes returns 0 as well; receiveExactly never
        // asks for none.
        if (n == 0) {
            result.status = IoResult::Status::PeerClosed;
            return result;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return failed(result, errno);
        const Wait wait = waitFor(POLLIN, deadline);
        if (wait == Wait::TimedOut)
            result.status = IoResult::Status::TimedOut;
        else if (wait == Wait::Stopped)
            result.status = IoResult::Status::Stopped;
        else if (wait == Wait::Failed)
            return failed(result, m_lastError);
        if (wait != Wait::Ready)
            return result;
    }
}

IoResult TcpSocket::receiveExactly(std::uint8_t *data, std::size_t size, Clock::time_point deadline)
{
    IoResult result;
    while (result.count < size) {
        // The deadline is a point in time, so all the pieces share it. If 2 of 5 bytes come before
        // it passes, the result is TimedOut with a count of 2.
        IoResult some = receiveSome(data + result.count, size - result.count, deadline);
        result.count += some.count;
        if (!some.done()) {
            result.status = some.status;
            result.error = some.error;
            return result;
        }
    }
    return result;
}

TcpSocket::Wait TcpSocket::waitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd fds[2] = {{m_fd, events, 0}, {m_stopFd, POLLIN, 0}};
        const nfds_t count = m_stopFd >= 0 ? 2 : 1;
        // The time left is worked out anew each round, so an interrupted poll does not lengthen
        // the wait.
        const int ready = ::poll(fds, count, toMilliseconds(deadline - Clock::now()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            m_lastError = errno;
            return Wait::Failed;
        }
        // Looked at before the socket, so a stop wins when both are ready.
        if (count == 2 && (fds[1].revents & POLLIN))
            return Wait::Stopped;
        // An error or hang-up shows itself in the call that follows.
        if (fds[0].revents != 0)
            return Wait::Ready;
        if (Clock::now() >= deadline)
            return Wait::TimedOut;
    }
}

} // namespace qm::tcp
