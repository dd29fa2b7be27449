#pragma once

#include <QByteArray>
#include <QFile>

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

} // namespace qm::test
