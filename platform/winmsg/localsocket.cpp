/*
 * Wraps the system calls for local stream sockets, from opening one and checking its peer to
 * moving bytes. listenAt() and acceptNext() serve the receiving side, connectTo() the sending
 * side. readSome() fills a FrameReader, while writeSome() advances a count kept by its caller, so
 * a write can resume where it stopped. writeAll() builds on writeSome() and polls between attempts
 * until its deadline.
 */
#include "platform/winmsg/localsocket.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm::winmsg::net {

namespace {

// Reads take at least this much, and a whole frame when its head has come.
constexpr std::size_t kReadChunk = 16 * 1024;

std::optional<sockaddr_un> addressOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // The path needs room for its ending zero, which the zeroed address supplies. On Linux
    // sun_path holds 108 bytes, so 107 fit and 108 are refused.
    if (std::size_t(native.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return address;
}

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

} // namespace

int millisecondsLeft(Deadline deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    // Rounding down would turn the last 0.2 ms into 0 and make poll() spin until the deadline;
    // rounded up it waits 1 ms. The cap keeps a distant deadline within int.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > 1'000'000'000 ? 1'000'000'000 : int(ms);
}

std::optional<PeerCredentials> peerCredentials(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid};
}

bool isSameUser(const PeerCredentials &peer)
{
    // Compares with the effective user, so a program running under a changed user id accepts peers
    // of that id.
    return peer.uid == ::geteuid();
}

int listenAt(const QString &path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return -1;
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    // The name carries our process id and start time, so a file there is a leftover.
    ::unlink(address->sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives -1 for a path that is too long as well. The socket is non-blocking, so on Linux a full
// backlog also fails at once instead of waiting.
int connectTo(const QString &path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return -1;
    const int fd = newSocket();
    if (fd < 0)
        return -1;
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int acceptNext(int listenFd)
{
    int fd;
    // On Linux an accepted socket does not inherit the listener's flags, so both are asked for
    // again.
    do
        fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Progress means that some bytes went out or that none were left to write. If 100 of 300 bytes
// fit, written grows by 100 and the result is Progress; a next call with no room gives WouldBlock.
Io writeSome(int fd, const QByteArray &bytes, std::size_t &written)
{
    const std::size_t total = std::size_t(bytes.size());
    bool progress = false;
    while (written < total) {
        // MSG_NOSIGNAL makes a vanished peer an error result instead of a SIGPIPE that would end
        // the process.
        const ssize_t count = ::send(fd, bytes.constData() + written, total - written, MSG_NOSIGNAL);
        if (count > 0) {
            written += std::size_t(count);
            progress = true;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return progress ? Io::Progress : Io::WouldBlock;
        } else {
            return Io::Closed;
        }
    }
    return Io::Progress;
}

// Makes one successful read at most, so a busy peer cannot hold the caller here; what is left
// keeps the descriptor readable.
Io readSome(int fd, FrameReader &reader)
{
    const std::size_t chunk = std::max(kReadChunk, reader.wanted());
    for (;;) {
        // Repeating reserve() after EINTR is harmless, as nothing was committed in between.
        const ssize_t count = ::read(fd, reader.reserve(chunk), chunk);
        if (count > 0) {
            reader.commit(std::size_t(count));
            return Io::Progress;
        }
        if (count == 0)
            return Io::Closed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Io::WouldBlock : Io::Closed;
    }
}

bool writeAll(int fd, const QByteArray &bytes, Deadline deadline)
{
    std::size_t written = 0;
    for (;;) {
        // WouldBlock is no failure here; the poll below waits for room.
        if (writeSome(fd, bytes, written) == Io::Closed)
            return false;
        if (written == std::size_t(bytes.size()))
            return true;
        pollfd entry{fd, POLLOUT, 0};
        // An interrupted poll() also returns below zero, so only the clock decides whether to give
        // up.
        if (::poll(&entry, 1, millisecondsLeft(deadline)) <= 0 && Clock::now() >= deadline)
            return false;
    }
}

} // namespace qm::winmsg::net
