/*
 * Reports the end of a request twice over: as a line of text in the channel's status, and as two
 * numbers posted to another program's window. PrintResultLine picks the wording by device kind,
 * since a controller's line carries no run. PostRequestResult looks the window up anew on each
 * call and does nothing when there is none. Neither calls the other.
 */
#include "scanner/requests/resultlines.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/winmsg.h"
#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/requesttexts.h"

namespace qm::scanner {

namespace {

constexpr std::uint32_t kFailedBit = 0x8000;

QStringView flowComputerForm(ResultLine line)
{
    switch (line) {
    case ResultLine::Read:
        return text::kRead;
    case ResultLine::ReadIncomplete:
        return text::kReadIncomplete;
    case ResultLine::NotRead:
        return text::kNotRead;
    case ResultLine::Written:
        return text::kWritten;
    case ResultLine::NotWritten:
        return text::kNotWritten;
    case ResultLine::PassedToServer:
        return text::kPassedToServer;
    }
    return text::kNotRead;
}

// The controller has no writes and no server.
QStringView controllerForm(ResultLine line)
{
    switch (line) {
    case ResultLine::Read:
        return text::kControllerRead;
    case ResultLine::ReadIncomplete:
        return text::kControllerReadIncomplete;
    default:
        return text::kControllerNotRead;
    }
}

} // namespace

void PrintResultLine(CChannel &channel, ResultLine line)
{
    const QString address = QString::number(channel.GetComputerNumber());
    const QString name = channel.RequestKindName();
    if (channel.IsPelmark()) {
        // The time takes %1, so this call fills the next two placeholders, %2 with the address and
        // %3 with the name.
        channel.PrintStatus(pagingLine(controllerForm(line), channel).arg(address, name));
        return;
    }
    channel.PrintStatus(
        pagingLine(flowComputerForm(line), channel).arg(address, QString::number(channel.GetRun()), name));
}

// Address 5 gives 5 on success and 0x8005 on failure. The address must stay below 0x8000, or it
// would run into the failure bit.
std::uint32_t RequestResultWord(int address, bool failed)
{
    return static_cast<std::uint32_t>(address) + (failed ? kFailedBit : 0u);
}

void PostRequestResult(const CChannel &channel, bool failed)
{
    const winmsg::Hwnd window = winmsg::FindWindow(QString::fromUtf16(Caption::RequestTransferClass), QString());
    if (window == 0)
        return;
    // Made unsigned first, so that a negative char cannot spill into the run's part of the word:
    // run 2 with 'd' (100) gives 2 × 256 + 100 = 612.
    const auto letter = static_cast<std::uint8_t>(channel.request().letter);
    winmsg::PostMessage(window, WM_REQUEST_RESULT, static_cast<std::uint32_t>(channel.GetRun()) * 256u + letter,
                        RequestResultWord(channel.GetComputerNumber(), failed));
}

} // namespace qm::scanner
