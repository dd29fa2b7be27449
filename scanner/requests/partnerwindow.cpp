/*
 * Gets a worker the window of another program by its caption, launching that program minimized
 * when no such window exists yet. FindOrStartPartner looks once, runs the command, then leaves the
 * waiting to waitForWindow, which polls until the window, the deadline or the channel's stop comes
 * first. Each failure comes back as 0, so the caller cannot tell them apart by the result.
 */
#include "scanner/requests/partnerwindow.h"

#include "platform/process/process.h"
#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/requesttexts.h"

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

// The wait in slices, so that a stop ends it soon.
constexpr auto kWaitSlice = 100ms;

winmsg::Hwnd waitForWindow(const CChannel &channel, const QString &caption, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!channel.stopSignal().requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            break;
        // The last slice is cut to the time left: with 40 ms to go it waits 40 ms, not 100, so the
        // deadline is not overrun by a full slice.
        const winmsg::Hwnd window = process::WaitForWindow(QString(), caption, std::min(left, kWaitSlice));
        if (window != 0)
            return window;
    }
    return 0;
}

} // namespace

winmsg::Hwnd FindOrStartPartner(CChannel &channel, const QString &caption, const QString &command,
                                const QString &shownName, std::chrono::milliseconds wait)
{
    if (const winmsg::Hwnd window = winmsg::FindWindow(QString(), caption))
        return window;
    if (!process::startCommandLine(command, winmsg::ShowCommand::Minimize)) {
        channel.output().messageBox(shownName, text::kCannotStartProcess.toString());
        return 0;
    }
    const winmsg::Hwnd window = waitForWindow(channel, caption, wait);
    // A 0 after a stop says nothing about the partner, so only a wait that ran out is logged.
    if (window == 0 && !channel.stopSignal().requested())
        channel.PrintLog(pagingLine(text::kPartnerNoWindow, channel).arg(caption));
    return window;
}

} // namespace qm::scanner
