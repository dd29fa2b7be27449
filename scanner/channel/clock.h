#pragma once

#include <QDateTime>

#include <functional>

namespace qm::scanner {

// The local time as the scanner sees it; tests put in a fixed one.
using LocalClock = std::function<QDateTime()>;

inline QDateTime systemLocalTime() { return QDateTime::currentDateTime(); }

} // namespace qm::scanner
