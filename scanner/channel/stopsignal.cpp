/*
 * Pairs an atomic flag with an eventfd, so that a stop can be both checked and waited for. request
 * sets both, clear resets both, and sleepFor waits on the descriptor but takes its answer from the
 * flag.
 */
#include "scanner/channel/stopsignal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::scanner {

StopSignal::StopSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

StopSignal::~StopSignal() { ::close(m_fd); }

void StopSignal::request()
{
    // The flag is set first, so a sleeper woken by the write finds it set and does not go back to
    // sleep.
    m_requested.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one); // a full counter is readable anyway
}

void StopSignal::clear()
{
    m_requested.store(false, std::memory_order_release);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count); // EAGAIN when nothing was requested
}

bool StopSignal::sleepFor(std::chrono::milliseconds duration) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + duration;
    for (;;) {
        if (requested())
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return true;
        // Rounding up avoids zero timeouts, which would spin through the last fraction of a
        // millisecond. The cap below keeps the count within int; longer sleeps go round the loop
        // again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        pollfd waiter{m_fd, POLLIN, 0};
        ::poll(&waiter, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30))); // woken, timed out or EINTR
    }
}

} // namespace qm::scanner
