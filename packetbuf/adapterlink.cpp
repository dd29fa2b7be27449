/*
 * Looks for the adapter's window by its caption and, where the caller allows it, starts the
 * adapter and waits for that window. The callers share one atomic flag, which remembers that a
 * missing adapter was reported, so that threads looking at the same time report it once between
 * them. A result of 0 means that there is no window to send to.
 */
#include "packetbuf/adapterlink.h"

#include "common/captions.h"
#include "packetbuf/log.h"
#include "packetbuf/texts.h"
#include "platform/process/process.h"

#include <algorithm>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::packetbuf {

namespace {

QString adapterCaption()
{
    return QString::fromUtf16(Caption::Adapter);
}

// Whether a started program still runs. One that ended counts as ended at
// once, before anyone reaps it.
class RunningWatch {
  public:
    explicit RunningWatch(pid_t pid) : fd_(int(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~RunningWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    RunningWatch(const RunningWatch &) = delete;
    RunningWatch &operator=(const RunningWatch &) = delete;

    // The descriptor becomes readable when the process ends, so a poll that returns 0 at once
    // means it still runs. A descriptor that could not be opened counts as ended.
    bool running() const
    {
        pollfd ended{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&ended, 1, 0) == 0;
    }

  private:
    int fd_;
};

} // namespace

AdapterLink::AdapterLink(std::chrono::milliseconds startWait, Report report)
    : startWait_(startWait), report_(std::move(report))
{
}

winmsg::Hwnd AdapterLink::EnsureAdapterWindow(bool startAllowed)
{
    if (const winmsg::Hwnd hwnd = winmsg::FindWindow({}, adapterCaption())) {
        // exchange returns the old value, so only the first thread to find the window again logs
        // it, and the next loss is reported anew.
        if (AdapterMissingShown.exchange(false))
            qCInfo(lcPacketBuffer) << "the adapter window KALMET is back; draining goes on";
        return hwnd;
    }
    if (startAllowed)
        return startAdapter();
    // Of two threads arriving together, one gets false and reports; the other gets true and stays
    // quiet.
    if (!AdapterMissingShown.exchange(true)) {
        qCWarning(lcPacketBuffer) << "no adapter window KALMET: the records wait in the ring files until it comes";
        report_(QString::fromUtf16(Text::AdapterMissing), QString(), false);
    }
    return 0;
}

pid_t AdapterLink::launchAdapter()
{
    const process::Started started = process::start({QString::fromLatin1(Program::Adapter)});
    if (!started)
        qCWarning(lcPacketBuffer).noquote() << "cannot start the adapter:" << started.program << started.error;
    return started.pid;
}

winmsg::Hwnd AdapterLink::startAdapter()
{
    const pid_t pid = launchAdapter();
    if (pid == 0) {
        report_(QString::fromUtf16(Text::CannotStartAdapter), QString(), false);
        return 0;
    }
    // In short steps, so that an adapter that ends at once is not waited for.
    constexpr std::chrono::milliseconds kStep(100);
    // On the steady clock, so that setting the system time neither shortens nor prolongs the wait.
    const auto deadline = std::chrono::steady_clock::now() + startWait_;
    const RunningWatch adapter(pid);
    while (adapter.running()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) {
            qCWarning(lcPacketBuffer).noquote()
                << QStringLiteral("the adapter, process %1, shows no window").arg(pid);
            report_(QString::fromUtf16(Text::AdapterStartTimedOut), QString(), false);
            // The adapter is left running, so a later call can still find its window.
            return 0;
        }
        // The last step shrinks to the time left: a wait of 250 ms is taken in steps of at most
        // 100, 100 and 50.
        if (const winmsg::Hwnd hwnd = process::WaitForWindow({}, adapterCaption(), std::min(kStep, left)))
            return hwnd;
    }
    // It may have shown its window and ended since.
    if (const winmsg::Hwnd hwnd = winmsg::FindWindow({}, adapterCaption()))
        return hwnd;
    qCWarning(lcPacketBuffer) << "the adapter ended without a window";
    report_(QString::fromUtf16(Text::AdapterWindowText), QString::fromUtf16(Text::CannotFindWindow), true);
    return 0;
}

} // namespace qm::packetbuf
