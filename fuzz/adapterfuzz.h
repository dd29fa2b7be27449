#pragma once

// What the fuzzers of the adapter's decoders share: scratch folders for their
// tables and alerts that go nowhere.
#include "adapter/alerts.h"

#include <QDir>
#include <QStringList>

#include <cstdlib>

#include <unistd.h>

namespace qm::fuzz {

// "fuzz-<name>-<pid>" under the temporary folder, made now and removed when the
// process ends.
inline QString scratchFolder(const QString &name)
{
    static QStringList made;
    if (made.isEmpty())
        std::atexit([] {
            for (const QString &path : made)
                QDir(path).removeRecursively();
        });
    const QString path = QDir::temp().filePath(QStringLiteral("fuzz-%1-%2").arg(name).arg(::getpid()));
    QDir().mkpath(path);
    made.append(path);
    return path;
}

class SilentAlerts : public adapter::Alerts {
  public:
    void flowOutOfBounds(const adapter::FlowViolation &) override {}
    void watchedAlarm(const adapter::WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void chromatographStatus(const QStringList &) override {}
};

} // namespace qm::fuzz
