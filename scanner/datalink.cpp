/*
 * Serves a MOSCAD connection through a separate program that is reached by window messages.
 * StartLinkProgram leaves the program's window in the channel's connection, and ExchangeViaLink
 * needs it there to hand over a frame. The request goes out as copy-data, the answer arrives in
 * the channel's reply slot, and it is copied to the reply frame and checked there. The slot also
 * remembers the last address between exchanges, which decides whether a pause comes first. The
 * waits for the window and for an answer end early on the channel's stop signal.
 */
#include "scanner/datalink.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/winmsg/watch.h"
#include "scanner/channel.h"
#include "scanner/dialoguetexts.h"
#include "scanner/exchange.h"
#include "scanner/link.h"
#include "scanner/linkreply.h"

#include <algorithm>
#include <cstring>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

// Count of 0xFF bytes put ahead of the request for the devices that isPendrelFlagged picks.
constexpr int kPendrelPreamble = 6;
constexpr auto kNewComputerDelay = 15000ms;
// How long a started program may take to show its window.
constexpr auto kProgramStartWait = 30000ms;
// How long the program may take to accept a frame; it only queues it.
constexpr auto kHandOverWait = 10000ms;
// Without change notices the windows are looked at this often.
constexpr auto kLookInterval = 50ms;

QString dataLinkCaption() { return QString::fromUtf16(Caption::DataLink); }

// EEPROM devices get the preamble too, whatever their family flag says.
bool isPendrelFlagged(const CChannel &channel)
{
    return channel.settings().family.pendrel || channel.IsEepromDevice();
}

// Functions whose reply repeats the request's run byte.
bool repeatsRunByte(int function)
{
    return function == 2 || function == 4 || function == 6 || function == 8 || (function >= 16 && function <= 25);
}

enum class AnswerKind { Done, Trying, Failed, Invalid };

// Bits 8..15 of the status word; a word with other bits set and none of these is
// no answer the program gives.
AnswerKind answerKindOf(std::uint32_t status)
{
    // Zero must be tested first: its bits 8..15 alone would fall through to Invalid.
    if (status == 0)
        return AnswerKind::Done;
    // The low byte plays no part here: 0x0100 and 0x0105 are both Trying, 0x0200 is Failed, 0x0001
    // and 0x0300 are Invalid.
    switch ((status >> 8) & 0xFF) {
    case 1:
        return AnswerKind::Trying;
    case 2:
        return AnswerKind::Failed;
    default:
        return AnswerKind::Invalid;
    }
}

enum class StartWait { Found, Ended, TimedOut, Stopped };

// Waits for the window of the instance for `com` that process `pid` starts.
StartWait waitForInstance(CChannel &channel, int com, pid_t pid, winmsg::Hwnd &found)
{
    winmsg::WindowWatch watch; // before the first look, so that no change is missed
    // A pidfd turns readable when the process exits, so one poll covers the exit, window changes
    // and the stop. If it cannot be opened it is negative, which poll skips.
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + kProgramStartWait;
    StartWait outcome = StartWait::TimedOut;
    for (;;) {
        // The look comes before the deadline test, so a window that shows up at the last moment
        // still counts.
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
        // With either descriptor missing an event could pass unsignalled, so the sleep is cut to
        // the look interval.
        if (watch.descriptor() < 0 || exited < 0)
            wakeAt = std::min(deadline, now + kLookInterval);
        // Rounded up: a remainder of 0.4 ms becomes 1 ms rather than a zero timeout that would
        // make the loop spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
        pollfd fds[] = {{watch.descriptor(), POLLIN, 0}, {channel.stopSignal().descriptor(), POLLIN, 0},
                        {exited, POLLIN, 0}};
        ::poll(fds, 3, static_cast<int>(left.count()));
        if (fds[0].revents & POLLIN)
            watch.takeChanges();
        // The window may have appeared between the look above and the exit, hence the second look;
        // if it is there, the next pass reports Found.
        if ((fds[2].revents & POLLIN) && FindLinkWindow(com) == 0) {
            outcome = StartWait::Ended;
            break;
        }
    }
    // Every outcome leaves the loop by break, not return, so the descriptor is closed on each
    // path.
    if (exited >= 0)
        ::close(exited);
    return outcome;
}

int acceptReply(CChannel &channel, const std::uint8_t *request, const QByteArray &data)
{
    int count = static_cast<int>(std::min<qsizetype>(data.size(), CChannel::kReplyFrameSize));
    std::uint8_t *reply = channel.GetReplyFrame();
    std::memcpy(reply, data.constData(), static_cast<std::size_t>(count));
    channel.PrintLog(text::kReceivedFromLink.toString().arg(count));
    if (channel.GetDumpMode() == 2)
        channel.link().DumpBytes(reply, count, LinkMode::DeviceFrameToLogBox);
    // ResyncReply has to run first: it moves the frame to the front and lowers count, and
    // CheckLinkReply reads fixed offsets. Six stray bytes before a 14-byte frame turn count from
    // 20 into 14.
    if (!ResyncReply(request, reply, count) || !CheckLinkReply(request, reply, count)) {
        channel.PrintStatus(text::kLinkInvalidData.toString());
        return 0;
    }
    return 1;
}

// Waits for the program's answers while it reports that it is still trying.
int awaitAnswer(CChannel &channel, LinkReplySlot &slot, const std::uint8_t *request)
{
    // The limit holds for one wait, not for the whole exchange: each Trying answer starts a new
    // wait of full length.
    const std::chrono::milliseconds patience(channel.settings().link.connectWait);
    for (;;) {
        switch (slot.WaitForReply(channel.stopSignal(), patience)) {
        case LinkReplySlot::Wait::Stopped:
            return 0;
        case LinkReplySlot::Wait::TimedOut:
            channel.PrintStatus(text::kLinkCannotGet.toString());
            return 0;
        case LinkReplySlot::Wait::Answered:
            break;
        }
        const std::optional<LinkReply> answer = slot.TakeReply();
        if (!answer)
            continue;
        switch (answerKindOf(answer->status)) {
        case AnswerKind::Done:
            return acceptReply(channel, request, answer->data);
        case AnswerKind::Trying:
            channel.PrintStatus(text::kLinkTrying.toString());
            // Leaves only the inner switch; the loop then waits for the next answer.
            break;
        case AnswerKind::Failed:
            channel.PrintStatus(text::kLinkCannotGet.toString());
            return 0;
        case AnswerKind::Invalid:
            channel.PrintStatus(text::kLinkInvalidAnswer.toString());
            return 0;
        }
    }
}

// Posts without waiting for the program to act; a connection of another kind or without a window
// is passed over silently.
void postToProgram(CChannel &channel, std::uint32_t message)
{
    const ConnectionState &connection = channel.connection();
    if (connection.openKind == ConnectKind::Moscad && connection.linkWindow != 0)
        winmsg::PostMessage(connection.linkWindow, message, 0, 0);
}

} // namespace

winmsg::Hwnd FindLinkWindow(int com)
{
    for (const winmsg::WindowInfo &window : winmsg::EnumWindows(QString::fromUtf16(Caption::DataLinkClass),
                                                                dataLinkCaption())) {
        if (window.userValue == com)
            return window.hwnd;
    }
    return 0;
}

bool StartLinkProgram(CChannel &channel)
{
    const int com = channel.settings().link.com;
    ConnectionState &connection = channel.connection();
    // On every path that returns false linkWindow ends up as 0, so a later abort or close posts
    // nothing.
    connection.linkWindow = FindLinkWindow(com);
    if (connection.linkWindow != 0)
        return true;
    QStringList argv = process::splitCommandLine(channel.environment().ini.modules().read(ombrel::modules::zoltrane));
    // The COM number is the last argument; the new instance is then recognised by a window whose
    // user value equals it.
    argv.append(QString::number(com));
    const process::Started started = process::start(argv);
    if (!started) {
        channel.PrintLog(text::kCannotStartProcess.toString().arg(started.program));
        return false;
    }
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
        // A stop is the one failure that leaves no log line.
        break;
    }
    return false;
}

int ExchangeViaLink(CChannel &channel)
{
    const std::uint8_t *request = channel.GetSendFrame();
    const int preamble = isPendrelFlagged(channel) ? kPendrelPreamble : 0;
    // The preamble goes only into this copy; the send frame stays as it is. Byte 2 of the request
    // is its length, so a 10-byte frame leaves as 16 bytes.
    QByteArray bytes(preamble, static_cast<char>(0xFF));
    bytes.append(reinterpret_cast<const char *>(request), request[2]);

    LinkReplies *replies = channel.environment().linkReplies.get();
    const winmsg::Hwnd endpoint = replies ? replies->endpoint(channel.index()) : 0;
    if (endpoint == 0) {
        channel.PrintStatus(text::kLinkCannotAccept.toString());
        return 0;
    }
    LinkReplySlot &slot = replies->slot(channel.index());
    const int address = request[1];
    // Address 0 means that nothing was sent yet. After address 5, a request to 7 waits 15 s and a
    // second one to 7 goes at once. A stopped pause keeps the old address, so the next try pauses
    // again.
    if (slot.lastAddress != 0 && slot.lastAddress != address) {
        channel.PrintLog(text::kNewComputerDelay.toString());
        if (!channel.environment().pause(channel.stopSignal(), kNewComputerDelay))
            return 0;
    }
    slot.lastAddress = address;

    channel.PrintLog(text::kSentToLink.toString().arg(bytes.size()));
    if (channel.GetDumpMode() == 2)
        channel.link().DumpBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 static_cast<int>(bytes.size()), LinkMode::DeviceFrameToLogBox,
                                 channel.sendFrameSecrets().shifted(preamble));
    const winmsg::Hwnd program = channel.connection().linkWindow;
    const std::optional<winmsg::WindowInfo> owner = winmsg::GetWindowInfo(program);
    // Set before the frame goes out, because the answer may arrive before the send returns.
    slot.Expect(owner ? owner->pid : 0);
    const winmsg::SendResult handed = winmsg::SendCopyData(program, endpoint, LINK_FRAME_TAG, bytes, kHandOverWait);
    if (!owner || !handed.answered() || handed.result == 0) {
        channel.PrintStatus(text::kLinkCannotAccept.toString());
        return 0;
    }
    return awaitAnswer(channel, slot, request);
}

bool CheckLinkReply(const std::uint8_t *request, const std::uint8_t *reply, int count)
{
    // Byte 4 is the highest one read below, so five bytes must be present.
    constexpr int kHeadBytes = 5;
    if (count < kHeadBytes)
        return false;
    // Function 4 is answered by 0x84, and since it is one of the run functions byte 4 must match
    // as well.
    const int function = request[3];
    return reply[1] == request[1] && reply[3] == static_cast<std::uint8_t>(function + 0x80)
        && (!repeatsRunByte(function) || reply[4] == request[4]);
}

void AbortLinkRequest(CChannel &channel) { postToProgram(channel, WM_LINK_ABORT); }

// The stored window handle is not cleared here; StartLinkProgram looks it up afresh.
void CloseLinkProgram(CChannel &channel) { postToProgram(channel, WM_CLOSE); }

} // namespace qm::scanner
