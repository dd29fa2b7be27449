#pragma once

// Scratch folders of the fuzzers, made per process and removed when it ends.
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

#include <unistd.h>

namespace qm::fuzz {

// "fuzz-<name>-<pid>" in memory (/dev/shm) where the system has it, else under the
// temporary folder; made now and removed when the process ends.
inline QString scratchFolder(const QString &name)
{
    static QStringList made;
    if (made.isEmpty())
        std::atexit([] {
            for (const QString &path : made)
                QDir(path).removeRecursively();
        });
    static const QDir base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QDir(QStringLiteral("/dev/shm")) : QDir::temp();
    const QString path = base.filePath(QStringLiteral("fuzz-%1-%2").arg(name).arg(::getpid()));
    QDir().mkpath(path);
    made.append(path);
    return path;
}

} // namespace qm::fuzz
