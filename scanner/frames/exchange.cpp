/*
 * Runs the request and reply dialogue with a device over the channel's own link, or passes it on
 * to the data-link program for MOSCAD. Exchange and ExchangeController send the channel's send
 * frame up to the configured number of times, and CheckReply turns what landed in the reply frame
 * into one verdict. That verdict decides between success, another attempt, listening on and giving
 * up. The send frame must be complete, including its length byte, before either is called. A
 * configuration request from the device is left in the channel's work state for the caller.
 */
#include "scanner/frames/exchange.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/datalinkexchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "scanner/links/linktexts.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

// Four head bytes (start, address, length, function) and two CRC bytes.
constexpr int kShortestReply = 6;
constexpr int kWaitReplyLength = 9;
constexpr std::uint8_t kConfigurationBit = 0x20;
constexpr int kDailyByIndexFunction = 40;

// The start byte of the reply depends on that of the request: 0xBB is answered with 0x66, others
// with 0x55.
std::uint8_t expectedFlowComputerStart(const std::uint8_t *request) { return request[0] == 0xBB ? 0x66 : 0x55; }

// Drops stray bytes ahead of the first start and address pair: FF FF 55 07 … with count 12 becomes
// 55 07 … with count 10. Without a pair, buffer and count stay untouched.
bool resync(std::uint8_t start, std::uint8_t address, std::uint8_t *reply, int &count)
{
    if (count < 3)
        return false;
    // Stops one short of the end because the address is read at i + 1.
    for (int i = 0; i < count - 1; ++i) {
        if (reply[i] == start && reply[i + 1] == address) {
            std::memmove(reply, reply + i, static_cast<std::size_t>(count - i));
            count -= i;
            return true;
        }
    }
    return false;
}

// Functions whose reply carries the run of the request.
bool hasRunTest(int function, bool delvane)
{
    static constexpr int kFunctions[] = {2,  4,  6,  14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                         28, 31, 33, 36, 37, 38, 39, 41, 42, 44, 50};
    // Function 40 depends on the device: its run is compared except on a Delvane.
    if (function == kDailyByIndexFunction)
        return !delvane;
    return std::find(std::begin(kFunctions), std::end(kFunctions), function) != std::end(kFunctions);
}

bool crcMatches(const std::uint8_t *reply)
{
    const int length = reply[2];
    // A shorter length would place the CRC inside the head, or before the buffer for 0 and 1.
    if (length < kShortestReply)
        return false;
    // Low byte first: 34 12 at the end of the frame means 0x1234.
    const std::uint16_t stored = static_cast<std::uint16_t>(reply[length - 2] | reply[length - 1] << 8);
    return stored == FrameCrc(reply);
}

QString line(QStringView text, const CChannel &channel)
{
    return text.toString().arg(channel.environment().clock().toString(QStringLiteral("hh:mm:ss")));
}

// One send and what came back; a wait reply only listens again.
int sendAndReceive(CChannel &channel, int length)
{
    const LinkSettings &link = channel.settings().link;
    const LinkMode mode =
        channel.GetDumpMode() == 2 ? LinkMode::DeviceFrameToLogBox : LinkMode::DeviceFrameToLogFile;
    // A length of 0 is how Exchange asks to listen without sending the request again.
    return channel.link().LinkExchange(channel.GetSendFrame(), length, 0ms, std::chrono::milliseconds(link.interval),
                                       std::chrono::milliseconds(link.wait), mode);
}

ReplyChecks checksOf(const CChannel &channel)
{
    ReplyChecks checks;
    checks.controller = channel.IsPelmark();
    checks.cosvari = channel.IsCosvari();
    checks.delvane = channel.IsDelvane();
    checks.dailyAlarmDaily = channel.work().chain.dailyAlarmDaily;
    return checks;
}

} // namespace

bool ResyncReply(const std::uint8_t *request, std::uint8_t *reply, int &count)
{
    return resync(expectedFlowComputerStart(request), request[1], reply, count);
}

bool ResyncControllerReply(const std::uint8_t *request, std::uint8_t *reply, int &count)
{
    return resync(0x33, request[1], reply, count);
}

// The tests build on each other: resync puts the frame at offset 0, the length test guarantees
// that the CRC bytes were received, and only after the CRC are the contents judged. The reply
// buffer and count are changed by the resync even when a later test fails.
ReplyVerdict CheckReply(const std::uint8_t *request, std::uint8_t *reply, int &count, const ReplyChecks &checks)
{
    if (count <= 0)
        return ReplyVerdict::NoAnswer;
    const bool inSync = checks.controller ? ResyncControllerReply(request, reply, count)
                                          : ResyncReply(request, reply, count);
    if (!inSync)
        return ReplyVerdict::OutOfSync;
    // Bytes beyond the frame's own length are tolerated; only missing ones make it incomplete.
    if (count < kShortestReply || count < reply[2])
        return ReplyVerdict::Incomplete;
    if (!crcMatches(reply))
        return ReplyVerdict::CrcError;
    const int function = request[3];
    if (reply[3] != static_cast<std::uint8_t>(function + 0x80))
        return ReplyVerdict::FunctionFailed;
    // Controller replies end here and skip the run, configuration and wait tests.
    if (checks.controller)
        return reply[1] == request[1] ? ReplyVerdict::Accepted : ReplyVerdict::OutOfSync;
    // Placed ahead of the run comparison, so this verdict does not depend on the run byte.
    if (function == kDailyByIndexFunction && reply[5] == 0 && checks.dailyAlarmDaily)
        return ReplyVerdict::NoDataForPeriod;
    const bool runTest = hasRunTest(function, checks.delvane);
    // The reply carries the run in its low four bits, the request in its low seven: request 0x83
    // matches reply 0x23, as both give 3. A tested run therefore has to lie in 0..15.
    if (reply[1] != request[1] || (runTest && (reply[4] & 0x0F) != (request[4] & 0x7F)))
        return ReplyVerdict::OutOfSync;
    // Bit 0x20 shares the byte with the run, which is why the comparison above masks it out.
    if (!checks.cosvari && runTest && (reply[4] & kConfigurationBit))
        return ReplyVerdict::ConfigurationNeeded;
    // All three conditions are needed; a 9-byte reply with byte 5 set, or with byte 6 zero, is
    // ordinary data.
    if (reply[2] == kWaitReplyLength && reply[5] == 0 && reply[6] != 0)
        return ReplyVerdict::WaitReply;
    return ReplyVerdict::Accepted;
}

int Exchange(CChannel &channel)
{
    const LinkSettings &link = channel.settings().link;
    if (link.connect == ConnectKind::Moscad)
        return ExchangeViaLink(channel);
    const bool tcp = link.connect == ConnectKind::Tcp;
    const ReplyChecks checks = checksOf(channel);
    const std::uint8_t *request = channel.GetSendFrame();
    // A device may ask to be waited for as long as a silent one costs, no longer.
    const auto waitRepliesEnd = std::chrono::steady_clock::now() + link.repeat * std::chrono::milliseconds(link.wait);
    bool noAnswer = false;
    for (int attempt = 1; attempt <= link.repeat; ++attempt) {
        // Reset on each attempt, so after the loop it tells only whether the last one met silence.
        noAnswer = false;
        channel.work().configurationNeeded = false;
        int length = request[2];
        for (bool listening = true; listening;) {
            listening = false;
            if (channel.stopSignal().requested())
                return 0;
            int count = sendAndReceive(channel, length);
            // Asked again after the exchange: a reply that came in while the channel was being
            // stopped is dropped.
            if (channel.stopSignal().requested())
                return 0;
            switch (CheckReply(request, channel.GetReplyFrame(), count, checks)) {
            case ReplyVerdict::Accepted:
                return 1;
            case ReplyVerdict::NoAnswer:
                channel.PrintLog(line(text::kComputerSilent, channel));
                noAnswer = true;
                break;
            case ReplyVerdict::OutOfSync:
                channel.PrintLog(line(text::kOutOfSync, channel));
                break;
            case ReplyVerdict::Incomplete:
                channel.PrintLog(line(text::kIncomplete, channel));
                break;
            case ReplyVerdict::CrcError:
                channel.PrintLog(line(text::kCrcError, channel));
                break;
            case ReplyVerdict::FunctionFailed:
                channel.PrintLog(line(text::kFunctionFailed, channel));
                // Over TCP a refused function uses up one attempt and is tried again; on other
                // links it ends the exchange.
                if (!tcp)
                    return 0;
                break;
            case ReplyVerdict::NoDataForPeriod:
                channel.PrintLog(line(text::kNoDataForPeriod, channel));
                return 0;
            case ReplyVerdict::ConfigurationNeeded:
                channel.PrintLog(text::kConfigurationNeeded.toString());
                channel.work().configurationNeeded = true;
                return 0;
            case ReplyVerdict::WaitReply:
                // With repeat 3 and a wait of 2000 ms, wait replies are honoured for 6 s from the
                // start, across all attempts.
                if (std::chrono::steady_clock::now() < waitRepliesEnd) {
                    length = 0;
                    listening = true;
                } else {
                    channel.PrintLog(line(text::kComputerSilent, channel));
                    noAnswer = true;
                    // Makes this the last attempt, so a device that used up its time is not sent
                    // the request again.
                    attempt = link.repeat;
                }
                break;
            }
        }
    }
    // Reached only when the attempts run out; a stop or a final verdict has returned before this
    // point.
    if (noAnswer && !tcp)
        NotifyRequestDone(channel);
    return 0;
}

// Simpler than Exchange: each attempt sends the request once, there is no listening on, and
// silence is logged without notifying the dispatcher.
int ExchangeController(CChannel &channel)
{
    const ReplyChecks checks = checksOf(channel);
    const std::uint8_t *request = channel.GetSendFrame();
    for (int attempt = 1; attempt <= channel.settings().link.repeat; ++attempt) {
        if (channel.stopSignal().requested())
            return 0;
        int count = sendAndReceive(channel, request[2]);
        if (channel.stopSignal().requested())
            return 0;
        switch (CheckReply(request, channel.GetReplyFrame(), count, checks)) {
        case ReplyVerdict::Accepted:
            return 1;
        case ReplyVerdict::NoAnswer:
            channel.PrintLog(line(text::kControllerSilent, channel));
            break;
        case ReplyVerdict::OutOfSync:
            channel.PrintLog(line(text::kOutOfSync, channel));
            break;
        case ReplyVerdict::Incomplete:
            channel.PrintLog(line(text::kIncomplete, channel));
            break;
        case ReplyVerdict::CrcError:
            channel.PrintLog(line(text::kCrcError, channel));
            break;
        case ReplyVerdict::FunctionFailed:
            channel.PrintLog(line(text::kFunctionFailed, channel));
            // Ends at once on any kind of link, unlike the TCP case in Exchange.
            return 0;
        case ReplyVerdict::NoDataForPeriod:
        case ReplyVerdict::ConfigurationNeeded:
        case ReplyVerdict::WaitReply:
            break; // controllers have none of these
        }
    }
    return 0;
}

void NotifyRequestDone(const CChannel &channel)
{
    const auto letter = static_cast<std::uint8_t>(channel.request().letter);
    const auto run = static_cast<std::uint32_t>(channel.GetRun());
    const auto address = static_cast<std::uint32_t>(channel.GetComputerNumber());
    // Packs three values into one number: letter 65, run 2 and address 5 give 65 + 512 + 327680 =
    // 328257. The run must stay below 256, or it would spill into the address.
    channel.environment().dispatcher->RequestDone(letter + run * 256u + address * 65536u);
}

} // namespace qm::scanner
