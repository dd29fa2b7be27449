#pragma once

#include <QTime>

#include <chrono>

namespace qm::netserver {

// Pending tasks that no device collected are dropped once an hour, in minutes 40
// to 49; the first such window after start is let pass. A ten-minute timer puts
// exactly one tick into each window.
class HourlyClearing {
  public:
    static constexpr std::chrono::minutes kPeriod{10};

    // One tick of the timer; true when the grid and the task table are to be
    // cleared now.
    bool tick(const QTime &now, bool gridHasLines);

  private:
    bool skipFirstClear_ = true;
};

} // namespace qm::netserver
