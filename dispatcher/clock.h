#pragma once

#include <QDateTime>

#include <functional>

namespace qm::dispatcher {

// The local time as the dispatcher sees it; tests put in their own.
using LocalClock = std::function<QDateTime()>;

inline QDateTime systemLocalTime() { return QDateTime::currentDateTime(); }

// Seconds since midnight, 0..86399.
inline int secondOfDay(const QDateTime &time) { return time.time().msecsSinceStartOfDay() / 1000; }

} // namespace qm::dispatcher
