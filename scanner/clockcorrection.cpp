/*
 * Corrects a device's clock from a clock reply the channel already holds. Both entry points print
 * the read result, compare the reply with the scanner's local time, turn the difference into a
 * correction and send it. They differ in the encoding: a direction with seconds or minutes, or a
 * signed count of seconds. The reply frame must still hold the clock answer when they are called,
 * because both the time and the device address come from it.
 */
#include "scanner/clockcorrection.h"

#include "scanner/channel.h"
#include "scanner/exchange.h"
#include "scanner/frames.h"
#include "scanner/pagingread.h"
#include "scanner/requesttexts.h"
#include "scanner/resultlines.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm::scanner {

namespace {

constexpr long long kLargestSecondsStep = 39;
constexpr long long kLargestMinutesStep = 255;
constexpr std::uint8_t kCorrectionFunction = 30;
constexpr std::uint8_t kDelvaneCorrectionFunction = 40;
constexpr int kCorrectionLength = 28;
constexpr int kDelvaneCorrectionLength = 24;
constexpr int kPasswordAt = 4;
constexpr int kPasswordWidth = 16;

// Seconds by which the scanner's clock is ahead of the device's.
std::optional<long long> clockDifference(const CChannel &channel)
{
    const QDateTime device = DeviceClockTime(channel.GetReplyFrame());
    if (!device.isValid())
        return std::nullopt;
    const QDateTime local = channel.environment().clock();
    // Both as naive times: no daylight-saving rule may move either.
    const QDateTime now(local.date(), local.time(), Qt::UTC);
    return device.secsTo(now);
}

// The head of a correction frame: the address the device answered with.
void startFrame(CChannel &channel, int length, std::uint8_t function)
{
    const std::uint8_t address = channel.GetReplyFrame()[1];
    std::uint8_t *frame = channel.GetSendFrame();
    std::memset(frame, 0, static_cast<std::size_t>(length));
    channel.sendFrameSecrets() = FrameSecrets{};
    frame[0] = 0xAA;
    frame[1] = address;
    frame[2] = static_cast<std::uint8_t>(length);
    frame[3] = function;
    // The password field takes bytes 4 to 19, so callers write their values from byte 20 on, and
    // only after this function has zeroed the frame.
    PutPasswordField(channel, kPasswordAt, channel.GetPassword(), kPasswordWidth);
}

// The payload must be complete before this call, which seals the frame. A failed exchange prints
// nothing and sends no notice when a stop was requested.
void sendCorrection(CChannel &channel)
{
    SealFrame(channel.GetSendFrame());
    if (Exchange(channel) == 1) {
        PrintResultLine(channel, ResultLine::Written);
    } else if (!channel.stopSignal().requested()) {
        NotifyRequestDone(channel);
        PrintResultLine(channel, ResultLine::NotWritten);
    }
}

} // namespace

// Up to 39 s goes out as seconds, more as minutes, rounding up from a remainder of 40 s: 99 gives
// 119 / 60 = 1, 100 gives 120 / 60 = 2. Differences of at most 1 s, or above 15339 s (255
// minutes), give no correction.
ClockCorrection ClockCorrectionFor(long long difference)
{
    const long long magnitude = std::llabs(difference);
    if (magnitude <= 1)
        return {};
    ClockCorrection correction;
    correction.forward = difference > 0;
    correction.inSeconds = magnitude <= kLargestSecondsStep;
    correction.value = static_cast<int>(correction.inSeconds ? magnitude : (magnitude + 20) / 60);
    correction.needed = correction.inSeconds || correction.value <= kLargestMinutesStep;
    return correction.needed ? correction : ClockCorrection{};
}

// A difference beyond 16 bits is limited, not dropped: 40000 gives 32767 with cut set, which makes
// the caller log both numbers.
DelvaneClockCorrection DelvaneClockCorrectionFor(long long difference)
{
    if (std::llabs(difference) <= 1)
        return {};
    constexpr long long low = std::numeric_limits<std::int16_t>::min();
    constexpr long long high = std::numeric_limits<std::int16_t>::max();
    const long long sent = std::clamp(difference, low, high);
    return {true, static_cast<std::int16_t>(sent), sent != difference};
}

// Bytes 4 to 9 hold month, day, year since 2000, hour, minute and second: 3, 15, 24, 10, 30, 0 is
// 15 March 2024, 10:30:00. An impossible date or time gives an invalid result, and no correction
// is sent.
QDateTime DeviceClockTime(const std::uint8_t *reply)
{
    const QDate date(2000 + reply[6], reply[4], reply[5]);
    const QTime time(reply[7], reply[8], reply[9]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

void CorrectClock(CChannel &channel)
{
    PrintResultLine(channel, ResultLine::Read);
    const std::optional<long long> difference = clockDifference(channel);
    if (!difference)
        return;
    const ClockCorrection correction = ClockCorrectionFor(*difference);
    if (!correction.needed)
        return;
    startFrame(channel, kCorrectionLength, kCorrectionFunction);
    std::uint8_t *frame = channel.GetSendFrame();
    frame[20] = correction.forward ? 1 : 0;
    frame[21] = static_cast<std::uint8_t>(correction.value);
    frame[22] = correction.inSeconds ? 1 : 0;
    sendCorrection(channel);
}

void CorrectDelvaneClock(CChannel &channel)
{
    PrintResultLine(channel, ResultLine::Read);
    const std::optional<long long> difference = clockDifference(channel);
    if (!difference)
        return;
    const DelvaneClockCorrection correction = DelvaneClockCorrectionFor(*difference);
    if (!correction.needed)
        return;
    if (correction.cut)
        channel.PrintLog(pagingLine(text::kClockDifferenceCut, channel).arg(*difference).arg(correction.seconds));
    startFrame(channel, kDelvaneCorrectionLength, kDelvaneCorrectionFunction);
    std::uint8_t *frame = channel.GetSendFrame();
    const auto seconds = static_cast<std::uint16_t>(correction.seconds);
    // Low byte first, in two's complement: −2 goes out as 0xFE, 0xFF.
    frame[20] = static_cast<std::uint8_t>(seconds & 0xFF);
    frame[21] = static_cast<std::uint8_t>(seconds >> 8);
    sendCorrection(channel);
}

} // namespace qm::scanner
