#pragma once

#include <QDateTime>

#include <functional>

namespace qm::adapter {

// The local time as the adapter sees it; tests put in a fixed one.
using LocalClock = std::function<QDateTime()>;

inline QDateTime systemLocalTime()
{
    return QDateTime::currentDateTime();
}

} // namespace qm::adapter
