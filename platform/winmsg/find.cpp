#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"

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
