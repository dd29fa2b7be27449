/*
 * Turns the gap between the device's clock and the scanner's into a correction frame and sends it.
 * The automatic path takes the device time from the reply frame, computes a step, starts the
 * frame, copies the step in and then seals and exchanges it. The typed methods derive steps from
 * what an operator enters and touch no channel. The reply frame must still hold the clock read,
 * since both the time and the device address come from it.
 */
#include "scanner/requests/clockcorrection.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/requests/resultlines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm::scanner {

namespace {

// From 40 s on the step is in minutes, and (40 + 20) / 60 gives 1, so the change of unit never
// yields a step of 0.
constexpr long long kLargestSecondsStep = 39;
// The amount travels in a single byte, which holds no more than 255.
constexpr long long kLargestMinutesStep = 255;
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
void startFrame(CChannel &channel, int length, int function)
{
    const std::uint8_t address = channel.GetReplyFrame()[1];
    std::uint8_t *frame = channel.GetSendFrame();
    // Bytes that neither the password nor the correction fills go out as 0, such as byte 23 of the
    // 28-byte frame.
    std::memset(frame, 0, static_cast<std::size_t>(length));
    channel.sendFrameSecrets() = FrameSecrets{};
    frame[0] = 0xAA;
    frame[1] = address;
    frame[2] = static_cast<std::uint8_t>(length);
    frame[3] = static_cast<std::uint8_t>(function);
    PutPasswordField(channel, kPasswordAt, channel.GetPassword(), kPasswordWidth);
}

void sendCorrection(CChannel &channel)
{
    // Sealed only now, with the correction bytes in place, because the CRC has to cover them.
    SealFrame(channel.GetSendFrame());
    if (Exchange(channel) == 1) {
        PrintResultLine(channel, ResultLine::Written);
    } else if (!channel.stopSignal().requested()) {
        NotifyRequestDone(channel);
        PrintResultLine(channel, ResultLine::NotWritten);
    }
}

// `difference` brought into (-period/2, period/2]: the shortest way round.
int shortestWayRound(int difference, int period)
{
    // Adding the period lifts the negative remainder C++ gives: -59 % 60 is -59, which becomes 1.
    // Exactly half a period stays positive, so -30 of 60 turns into 30.
    int wrapped = ((difference % period) + period) % period;
    if (wrapped > period / 2)
        wrapped -= period;
    return wrapped;
}

// A typed correction is always marked as needed, even a difference of 0, which becomes forward by
// 0.
ClockCorrection typedCorrection(int difference, bool inSeconds)
{
    return {.needed = true, .forward = difference >= 0, .value = std::abs(difference), .inSeconds = inSeconds};
}

} // namespace

ClockCorrection ClockCorrectionFor(long long difference)
{
    const long long magnitude = std::llabs(difference);
    if (magnitude <= 1)
        return {};
    ClockCorrection correction;
    correction.forward = difference > 0;
    correction.inSeconds = magnitude <= kLargestSecondsStep;
    // Adding 20 rounds up from 40 s past a full minute: 99 s gives 1 minute, 100 s gives 2. The
    // largest difference that still fits is 15339 s, since 15340 s would give 256.
    correction.value = static_cast<int>(correction.inSeconds ? magnitude : (magnitude + 20) / 60);
    correction.needed = correction.inSeconds || correction.value <= kLargestMinutesStep;
    return correction.needed ? correction : ClockCorrection{};
}

DelvaneClockCorrection DelvaneClockCorrectionFor(long long difference)
{
    if (std::llabs(difference) <= 1)
        return {};
    constexpr long long low = std::numeric_limits<std::int16_t>::min();
    constexpr long long high = std::numeric_limits<std::int16_t>::max();
    const long long sent = std::clamp(difference, low, high);
    // A difference of 40000 s is sent as 32767 with the cut mark set.
    return {true, static_cast<std::int16_t>(sent), sent != difference};
}

ClockCorrection TypedMinuteCorrection(int shownMinute, int typedMinute)
{
    return typedCorrection(shortestWayRound(typedMinute - shownMinute, 60), false);
}

ClockCorrection TypedSecondCorrection(int shownSecond, int typedSecond)
{
    // Not wrapped round the minute: shown 58 and typed 2 means 56 s back, as 4 s forward would
    // change the minute too.
    return typedCorrection(typedSecond - shownSecond, true);
}

std::int16_t TypedDelvaneCorrection(int shownMinute, int shownSecond, int typedMinute, int typedSecond)
{
    // Shown 59:50 and typed 00:10 give -3580, which wraps to 20 s forward.
    const int difference = (typedMinute - shownMinute) * 60 + typedSecond - shownSecond;
    return static_cast<std::int16_t>(shortestWayRound(difference, 3600));
}

std::array<std::uint8_t, 3> ClockCorrectionBytes(const ClockCorrection &correction)
{
    return {static_cast<std::uint8_t>(correction.forward ? 1 : 0), static_cast<std::uint8_t>(correction.value),
            static_cast<std::uint8_t>(correction.inSeconds ? 1 : 0)};
}

std::array<std::uint8_t, 2> DelvaneClockCorrectionBytes(std::int16_t seconds)
{
    // As unsigned bits, -2 is 0xFFFE and goes out as FE, FF.
    const auto bits = static_cast<std::uint16_t>(seconds);
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

QDateTime DeviceClockTime(const std::uint8_t *reply)
{
    const QDate date(2000 + reply[6], reply[4], reply[5]);
    const QTime time(reply[7], reply[8], reply[9]);
    // Out-of-range fields, such as month 13, make the Qt values invalid, and the callers then send
    // no correction.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

void CorrectClock(CChannel &channel)
{
    // Printed first because the read itself succeeded; an impossible device time, equal clocks or
    // a difference beyond one step end the call after this line.
    PrintResultLine(channel, ResultLine::Read);
    const std::optional<long long> difference = clockDifference(channel);
    if (!difference)
        return;
    const ClockCorrection correction = ClockCorrectionFor(*difference);
    if (!correction.needed)
        return;
    startFrame(channel, kClockFrameLength, kClockFrameFunction);
    const auto bytes = ClockCorrectionBytes(correction);
    std::copy(bytes.begin(), bytes.end(), channel.GetSendFrame() + kClockCorrectionAt);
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
    startFrame(channel, kDelvaneClockFrameLength, kDelvaneClockFrameFunction);
    const auto bytes = DelvaneClockCorrectionBytes(correction.seconds);
    std::copy(bytes.begin(), bytes.end(), channel.GetSendFrame() + kClockCorrectionAt);
    sendCorrection(channel);
}

} // namespace qm::scanner
