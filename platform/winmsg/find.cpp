#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>

namespace qm::winmsg {

namespace {

bool matches(const QString &wanted, const QString &value)
{
    return wanted.isEmpty() || wanted.compare(value, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<WindowInfo> EnumWindows(const QString &className, const QString &caption)
{
    QList<WindowInfo> windows;
    for (const registry::Record &record : registry::all()) {
        if (matches(className, record.info.className) && matches(caption, record.info.caption))
            windows.append(record.info);
    }
    return windows;
}

Hwnd FindWindow(const QString &className, const QString &caption)
{
    const QList<WindowInfo> windows = EnumWindows(className, caption);
    return windows.isEmpty() ? 0 : windows.first().hwnd;
}

bool SenderOwnsWindow(const Message &message, const QString &caption)
{
    const QList<WindowInfo> windows = EnumWindows(QString(), caption);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const WindowInfo &window) { return window.pid == message.senderPid; });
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
    const std::optional<WindowInfo> info = GetWindowInfo(hwnd);
    return info && info->visible;
}

} // namespace qm::winmsg
