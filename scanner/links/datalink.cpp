/*
 * Finds, starts and signals the outside program that serves a COM number. StartLinkProgram takes a
 * window that is already there, or starts the program and lets waitForInstance sleep until its
 * window shows, the process ends, the time runs out or the channel is stopped. The window found is
 * kept in the channel's connection state, and ChannelLink::Connect passes it on to the channel,
 * which is asked for it when an abort or close message is posted.
 */
#include "scanner/links/datalink.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/winmsg/watch.h"
#include "scanner/channel/channel.h"
#include "scanner/links/dialoguetexts.h"

#include <algorithm>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

// How long a started program may take to show its window.
constexpr auto kProgramStartWait = 30000ms;
// Without change notices the windows are looked at this often.
constexpr auto kLookInterval = 50ms;

QString dataLinkCaption() { return QString::fromUtf16(Caption::DataLink); }

enum class StartWait { Found, Ended, TimedOut, Stopped };

// Waits for the window of the instance for `com` that process `pid` starts.
StartWait waitForInstance(CChannel &channel, int com, pid_t pid, winmsg::Hwnd &found)
{
    winmsg::WindowWatch watch; // before the first look, so that no change is missed
    // A pidfd becomes readable when its process ends, so one poll can wait for the exit, the
    // window changes and the stop together. If it cannot be opened it is -1, and poll skips
    // negative descriptors.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + kProgramStartWait;
    StartWait outcome = StartWait::TimedOut;
    for (;;) {
        // The look comes before the stop and deadline checks, so a window that appears at the last
        // moment still counts as found.
        found = FindLinkWindow(com);
        if (found != 0) {
            outcome = StartWait::Found;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (channel.stopSignal().requested() || now >= deadline) {
            outcome = channel.stopSignal().requested() ? StartWait::Stopped : StartWait::TimedOut;
            break;
        }
        auto wakeAt = deadline;
        // When a descriptor is missing its event cannot wake the poll, so the wait is cut into 50
        // ms looks; with both present it runs to the deadline.
        if (watch.descriptor() < 0 || exited < 0)
            wakeAt = std::min(deadline, now + kLookInterval);
        // Rounded up, because 0.4 ms cut down to 0 would make poll return at once and the loop
        // spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
        pollfd fds[] = {{watch.descriptor(), POLLIN, 0}, {channel.stopSignal().descriptor(), POLLIN, 0},
                        {exited, POLLIN, 0}};
        ::poll(fds, 3, static_cast<int>(left.count()));
        if (fds[0].revents & POLLIN)
            watch.takeChanges();
        // The window may have appeared between the look above and the exit, so it is looked for
        // once more; if it is there, the next pass returns it as found.
        if ((fds[2].revents & POLLIN) && FindLinkWindow(com) == 0) {
            outcome = StartWait::Ended;
            break;
        }
    }
    if (exited >= 0)
        ::close(exited);
    return outcome;
}

void postToProgram(const CChannel &channel, std::uint32_t message)
{
    if (const winmsg::Hwnd program = channel.LinkProgram())
        winmsg::PostMessage(program, message, 0, 0);
}

} // namespace

winmsg::Hwnd FindLinkWindow(int com)
{
    for (const winmsg::WindowInfo &window : winmsg::EnumWindows(QString::fromUtf16(Caption::DataLinkClass),
                                                                dataLinkCaption())) {
        // The instances share class and caption, so the user value alone tells which COM number a
        // window serves.
        if (window.userValue == com)
            return window.hwnd;
    }
    return 0;
}

bool StartLinkProgram(CChannel &channel)
{
    const int com = channel.settings().link.com;
    ConnectionState &connection = channel.connection();
    connection.linkWindow = FindLinkWindow(com);
    if (connection.linkWindow != 0)
        return true;
    QStringList argv = process::splitCommandLine(channel.environment().ini.modules().read(ombrel::modules::zoltrane));
    argv.append(QString::number(com));
    const process::Started started = process::start(argv);
    if (!started) {
        channel.PrintLog(text::kCannotStartProcess.toString().arg(started.program));
        return false;
    }
    // The wait writes its last look straight into the connection state, so linkWindow is 0 after
    // any outcome but Found.
    switch (waitForInstance(channel, com, started.pid, connection.linkWindow)) {
    case StartWait::Found:
        return true;
    case StartWait::Ended:
        channel.PrintLog(text::kProcessInitFailed.toString().arg(started.program));
        return false;
    case StartWait::TimedOut:
        channel.PrintLog(text::kCannotFindWindow.toString().arg(dataLinkCaption()));
        return false;
    case StartWait::Stopped:
        // A stop is no fault of the program, so it leaves no line in the log.
        break;
    }
    return false;
}

void AbortLinkRequest(CChannel &channel) { postToProgram(channel, WM_LINK_ABORT); }

void CloseLinkProgram(CChannel &channel) { postToProgram(channel, WM_CLOSE); }

} // namespace qm::scanner
