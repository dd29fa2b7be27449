#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

// The bytes this process has read and written through file system calls so far
// (the kernel's count, page cache or not); -1 where the kernel does not tell. The
// cost of table work in a form the machine's load does not change: a whole-table
// copy reads and writes the whole table.
namespace qm::test {

inline qint64 bytesMoved()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    qint64 moved = 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:") || line.startsWith("wchar:"))
            moved += line.mid(6).trimmed().toLongLong();
    }
    return moved;
}

// The read system calls that `work` makes on the calling thread (the kernel's count:
// of files, sockets and inotify queues alike); -1 where the kernel does not tell.
// Work done once per change, not per use, shows as a count that does not grow.
inline qint64 readCallsIn(const std::function<void()> &work)
{
    // One read each look, which the kernel counts after it: the first look's own is
    // in the second's count.
    const auto look = [] {
        const int io = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
        if (io < 0)
            return qint64(-1);
        char text[512];
        const ssize_t size = ::read(io, text, sizeof text - 1);
        ::close(io);
        if (size <= 0)
            return qint64(-1);
        text[size] = 0;
        const char *count = std::strstr(text, "syscr:");
        return count ? qint64(std::strtoll(count + 6, nullptr, 10)) : qint64(-1);
    };
    const qint64 before = look();
    work();
    const qint64 after = look();
    return before < 0 || after < 0 ? -1 : after - before - 1;
}

} // namespace qm::test
