#pragma once

#include <atomic>
#include <chrono>

// A channel's stop request. The request is a flag that the worker checks between
// exchanges and pages, and a descriptor that becomes readable while a stop is
// requested, so that a wait on a port or a socket (poll) wakes at once.
namespace qm::scanner {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal &) = delete;
    StopSignal &operator=(const StopSignal &) = delete;

    void request();
    void clear();
    bool requested() const { return m_requested.load(std::memory_order_acquire); }

    // Readable (POLLIN) while a stop is requested.
    int descriptor() const { return m_fd; }

    // Sleeps `duration`; false when a stop request cut the sleep short.
    bool sleepFor(std::chrono::milliseconds duration) const;

private:
    std::atomic<bool> m_requested{false};
    int m_fd = -1;
};

} // namespace qm::scanner
