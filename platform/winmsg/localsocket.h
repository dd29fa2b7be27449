#pragma once

#include "platform/winmsg/frame.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>

#include <sys/types.h>

// Local (AF_UNIX) stream sockets as the window messages use them: every
// descriptor is non-blocking and closed on exec, and writes never raise SIGPIPE.
namespace qm::winmsg::net {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// Milliseconds until the deadline for poll(), rounded up, never negative.
int millisecondsLeft(Deadline deadline);

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// Who is at the other end of a connected socket (SO_PEERCRED).
std::optional<PeerCredentials> peerCredentials(int fd);
// Only programs of our own user may talk to our windows.
bool isSameUser(const PeerCredentials &peer);

// A listening socket at `path` (a stale socket file there is replaced); -1 on failure.
int listenAt(const QString &path);
// A connection to the socket at `path`; -1 when nobody listens there.
int connectTo(const QString &path);
// The next pending connection, or -1.
int acceptNext(int listenFd);

enum class Io { Progress, WouldBlock, Closed };

// Writes what the socket takes now; `written` grows by the bytes written.
Io writeSome(int fd, const QByteArray &bytes, std::size_t &written);
// Reads what is there into the reader.
Io readSome(int fd, FrameReader &reader);
// Writes all bytes, waiting for room until the deadline; for small frames whose
// receiver is expected to read them promptly.
bool writeAll(int fd, const QByteArray &bytes, Deadline deadline);

} // namespace qm::winmsg::net
