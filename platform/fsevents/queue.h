#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

namespace qm::fsevents {

// Hands each event queued now on the inotify descriptor `fd` (made with IN_NONBLOCK)
// to `take`, which returns false to stop; false when it did. The kernel hands out as
// many whole events as fit in the buffer, so a read that left room for one more event
// with the longest name emptied the queue: the read that would only say so is not made.
template <typename Take> bool takeQueued(int fd, Take take)
{
    constexpr std::size_t kLongestEvent = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (!take(*event))
                return false;
        }
        if (sizeof buffer - std::size_t(got) >= kLongestEvent)
            return true;
    }
}

} // namespace qm::fsevents
