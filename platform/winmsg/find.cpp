/*
 * Answers Win32-style window queries from the registry's records. Searches by class and caption go
 * through registry::find(), questions about one handle through registry::read(), and callers see
 * only the WindowInfo of a record or a value taken from it.
 */
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>

namespace qm::winmsg {

namespace {

QList<WindowInfo> windowsOf(const QList<registry::Record> &records)
{
    QList<WindowInfo> windows;
    windows.reserve(records.size());
    for (const registry::Record &record : records)
        windows.append(record.info);
    return windows;
}

} // namespace

QList<WindowInfo> EnumWindows(const QString &className, const QString &caption)
{
    return windowsOf(registry::find({className, caption}));
}

Hwnd FindWindow(const QString &className, const QString &caption)
{
    // One match is enough, hence the limit of 1; with no match the handle returned is 0.
    const QList<registry::Record> found = registry::find({className, caption}, 1);
    return found.isEmpty() ? 0 : found.first().info.hwnd;
}

bool SenderOwnsWindow(const Message &message, const QString &caption)
{
    // Several windows may bear the same caption, so one of them belonging to the sender's process
    // is enough.
    const QList<registry::Record> owners = registry::find({QString(), caption});
    return std::any_of(owners.begin(), owners.end(),
                       [&](const registry::Record &record) { return record.info.pid == message.senderPid; });
}

std::optional<WindowInfo> GetWindowInfo(Hwnd hwnd)
{
    const std::optional<registry::Record> record = registry::read(hwnd);
    if (!record)
        return std::nullopt;
    return record->info;
}

bool IsWindow(Hwnd hwnd)
{
    return GetWindowInfo(hwnd).has_value();
}

bool IsWindowVisible(Hwnd hwnd)
{
    // A single read serves both tests, so existence and visibility come from the same record.
    const std::optional<WindowInfo> info = GetWindowInfo(hwnd);
    return info && info->visible;
}

} // namespace qm::winmsg
