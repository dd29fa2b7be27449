/*
 * Carries one request to the data-link program and brings its answer back to the channel. The
 * window in the channel's connection must already be set, as nothing here looks for it or starts
 * the program. ExchangeViaLink builds the outgoing bytes, pauses when the address changes and
 * hands the frame over; awaitAnswer then reads the reply slot until a final status comes, and
 * acceptReply checks the data in the channel's reply frame. Failures give 0, with a status line
 * unless the channel was stopped.
 */
#include "scanner/frames/datalinkexchange.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/links/dialoguetexts.h"
#include "scanner/links/link.h"
#include "scanner/links/linkreply.h"

#include <algorithm>
#include <cstring>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

constexpr int kPendrelPreamble = 6;
constexpr auto kNewComputerDelay = 15000ms;
// How long the program may take to accept a frame; it only queues it.
constexpr auto kHandOverWait = 10000ms;

// Either condition is enough to have the preamble sent.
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
    // A whole word of zero is success; a word such as 0x0001, with only low bits set, reaches the
    // default and is Invalid.
    if (status == 0)
        return AnswerKind::Done;
    switch ((status >> 8) & 0xFF) {
    case 1:
        return AnswerKind::Trying;
    case 2:
        return AnswerKind::Failed;
    default:
        return AnswerKind::Invalid;
    }
}

int acceptReply(CChannel &channel, const std::uint8_t *request, const QByteArray &data)
{
    // Anything beyond the reply frame's size is cut off, so the copy stays within the buffer.
    int count = static_cast<int>(std::min<qsizetype>(data.size(), CChannel::kReplyFrameSize));
    std::uint8_t *reply = channel.GetReplyFrame();
    std::memcpy(reply, data.constData(), static_cast<std::size_t>(count));
    channel.PrintLog(text::kReceivedFromLink.toString().arg(count));
    if (channel.GetDumpMode() == 2)
        channel.link().DumpBytes(reply, count, LinkMode::DeviceFrameToLogBox);
    // The order matters: the first call shifts the frame to the front of the buffer and adjusts
    // count for the second.
    if (!ResyncReply(request, reply, count) || !CheckLinkReply(request, reply, count)) {
        channel.PrintStatus(text::kLinkInvalidData.toString());
        return 0;
    }
    return 1;
}

// Waits for the program's answers while it reports that it is still trying.
int awaitAnswer(CChannel &channel, LinkReplySlot &slot, const std::uint8_t *request)
{
    // Applied anew to every wait, so a program that keeps reporting Trying can extend the exchange
    // beyond this time.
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
        // A wake-up with nothing in the slot is no failure; the wait starts over.
        if (!answer)
            continue;
        switch (answerKindOf(answer->status)) {
        case AnswerKind::Done:
            return acceptReply(channel, request, answer->data);
        case AnswerKind::Trying:
            channel.PrintStatus(text::kLinkTrying.toString());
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

} // namespace

int ExchangeViaLink(CChannel &channel)
{
    const std::uint8_t *request = channel.GetSendFrame();
    const int preamble = isPendrelFlagged(channel) ? kPendrelPreamble : 0;
    QByteArray bytes(preamble, static_cast<char>(0xFF));
    // The length comes from the frame itself, byte 2, and must be filled in before this call.
    bytes.append(reinterpret_cast<const char *>(request), request[2]);

    LinkReplies *replies = channel.environment().linkReplies.get();
    const winmsg::Hwnd endpoint = replies ? replies->endpoint(channel.index()) : 0;
    if (endpoint == 0) {
        channel.PrintStatus(text::kLinkCannotAccept.toString());
        return 0;
    }
    LinkReplySlot &slot = replies->slot(channel.index());
    const int address = request[1];
    // Only a change between two known addresses costs the pause; the first request of a slot, with
    // lastAddress 0, goes straight out.
    if (slot.lastAddress != 0 && slot.lastAddress != address) {
        channel.PrintLog(text::kNewComputerDelay.toString());
        if (!channel.environment().pause(channel.stopSignal(), kNewComputerDelay))
            return 0;
    }
    // Recorded before the hand-over, so a frame the program refuses still counts as the last one.
    slot.lastAddress = address;

    channel.PrintLog(text::kSentToLink.toString().arg(bytes.size()));
    // Secret positions refer to the bare frame and move by the preamble's length to match the
    // dumped bytes.
    if (channel.GetDumpMode() == 2)
        channel.link().DumpBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                 static_cast<int>(bytes.size()), LinkMode::DeviceFrameToLogBox,
                                 channel.sendFrameSecrets().shifted(preamble));
    const winmsg::Hwnd program = channel.connection().linkWindow;
    const std::optional<winmsg::WindowInfo> owner = winmsg::GetWindowInfo(program);
    // The slot must know the program's process before the send, as the answer can overtake the
    // send's return.
    slot.Expect(owner ? owner->pid : 0);
    const winmsg::SendResult handed = winmsg::SendCopyData(program, endpoint, LINK_FRAME_TAG, bytes, kHandOverWait);
    // The frame counts as taken only when the window's owner is known, the message was answered in
    // time and the result is not zero.
    if (!owner || !handed.answered() || handed.result == 0) {
        channel.PrintStatus(text::kLinkCannotAccept.toString());
        return 0;
    }
    return awaitAnswer(channel, slot, request);
}

bool CheckLinkReply(const std::uint8_t *request, const std::uint8_t *reply, int count)
{
    constexpr int kHeadBytes = 5;
    if (count < kHeadBytes)
        return false;
    const int function = request[3];
    // The cast keeps the sum in one byte, like the reply's own function byte: function 16 expects
    // 0x90.
    return reply[1] == request[1] && reply[3] == static_cast<std::uint8_t>(function + 0x80)
        && (!repeatsRunByte(function) || reply[4] == request[4]);
}

} // namespace qm::scanner
