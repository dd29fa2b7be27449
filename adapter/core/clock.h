#pragma once

#include "common/wallclock.h"

#include <QDateTime>

#include <functional>

namespace qm::adapter {

// The local wall clock as the adapter sees it, a reading as the records' times are
// (common/wallclock.h); tests put in a fixed one.
using LocalClock = std::function<QDateTime()>;

inline QDateTime systemLocalTime()
{
    return wallClock(QDateTime::currentDateTime());
}

} // namespace qm::adapter
