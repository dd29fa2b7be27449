/*
 * Waits for changes among the window records, by inotify on the records folder or, where that
 * cannot be set up, by waking at a fixed interval. The constructor settles which: inotifyFd_ stays
 * -1 for the second way. waitForChange() leaves the waiting itself to the Hub, and a stop request
 * breaks in through an eventfd.
 */
#include "platform/winmsg/watch.h"

#include "platform/fsevents/queue.h"
#include "platform/winmsg/hub.h"
#include "platform/winmsg/registry.h"

#include <QFile>

#include <algorithm>
#include <optional>

#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace qm::winmsg {

namespace {

// Without inotify the watch looks again this often.
constexpr std::chrono::milliseconds kLookInterval{50};

// An eventfd that a stop request makes readable.
class StopSignal {
  public:
    explicit StopSignal(const std::stop_token &stop)
    {
        // A default token can never be stopped; fd_ then stays -1, a descriptor that poll()
        // ignores.
        if (!stop.stop_possible())
            return;
        fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd_ >= 0)
            callback_.emplace(stop, Raise{fd_});
    }
    ~StopSignal()
    {
        // The callback goes first: destroying it waits for a run in progress on another thread, so
        // nothing writes to a descriptor that is already closed or reused.
        callback_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

  private:
    struct Raise {
        int fd;
        void operator()() const { eventfd_write(fd, 1); }
    };
    int fd_ = -1;
    std::optional<std::stop_callback<Raise>> callback_;
};

} // namespace

WindowWatch::WindowWatch()
{
    const QString folder = registry::folder();
    if (folder.isEmpty() || !registry::makeRecordsFolder(folder))
        return;
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ < 0)
        return;
    const QByteArray records = QFile::encodeName(registry::recordsFolder(folder));
    if (::inotify_add_watch(inotifyFd_, records.constData(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        ::close(inotifyFd_);
        inotifyFd_ = -1;
    }
}

WindowWatch::~WindowWatch()
{
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
}

void WindowWatch::takeChanges()
{
    if (inotifyFd_ >= 0)
        fsevents::takeQueued(inotifyFd_, [](const inotify_event &) { return true; });
}

bool WindowWatch::waitForChange(std::chrono::steady_clock::time_point deadline, std::stop_token stop)
{
    const StopSignal stopSignal(stop);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (stop.stop_requested() || now >= deadline)
            return false;
        pollfd fds[] = {{inotifyFd_, POLLIN, 0}, {stopSignal.fd(), POLLIN, 0}};
        const auto wakeAt = inotifyFd_ >= 0 ? deadline : std::min(deadline, now + kLookInterval);
        Hub::instance().waitOnce(fds, wakeAt, Pump::SentMessages);
        if (fds[0].revents) {
            takeChanges();
            return true;
        }
        // Without inotify a finished interval counts as a possible change, and the caller looks
        // again. With 30 ms left wakeAt is the deadline itself, so the loop goes round and returns
        // false.
        if (inotifyFd_ < 0 && wakeAt < deadline && std::chrono::steady_clock::now() >= wakeAt)
            return true;
    }
}

} // namespace qm::winmsg
