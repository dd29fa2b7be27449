#pragma once

#include <chrono>
#include <stop_token>

namespace qm::winmsg {

// Wakes when a window comes, changes or goes, for waits such as WaitForWindow.
// Create it before the first look, so that no change is missed in between.
class WindowWatch {
  public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    // Waits for the next change; false at the deadline or on a stop request. On the
    // UI thread it handles the messages sent to the program's windows meanwhile.
    bool waitForChange(std::chrono::steady_clock::time_point deadline, std::stop_token stop = {});

    // For an event loop: readable on a change (-1 when changes cannot be watched;
    // then look again now and then), and what clears it.
    int descriptor() const { return inotifyFd_; }
    void takeChanges();

  private:
    int inotifyFd_ = -1;
};

} // namespace qm::winmsg
