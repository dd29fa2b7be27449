#pragma once

#include <QDateTime>

#include <array>
#include <cstdint>

// Correction of a flow computer's clock ('t'): after the clock read, the device
// time in the reply is compared with the scanner's local time and, when they
// differ by more than a second, a correction frame goes to the device. The clock
// dialogs of the identification request send the same frames.
namespace qm::scanner {

class CChannel;

// The clock frames: 0xAA, address, length, function, the 16-byte password from
// byte 4, the correction from byte 20, the CRC. The Tarvenix family takes the whole
// time (month, day, year, hour, minute, second) in the frame of the Mirelda-protocol
// correction.
inline constexpr int kClockFrameLength = 28;
inline constexpr int kClockFrameFunction = 30;
inline constexpr int kDelvaneClockFrameLength = 24;
inline constexpr int kDelvaneClockFrameFunction = 40;
inline constexpr int kClockCorrectionAt = 20;

// One correction in the form most families take it: a step of seconds below 40 s,
// else of whole minutes, forward or back.
struct ClockCorrection {
    bool needed = false;  // the difference exceeds a second and fits one step
    bool forward = false; // the device is behind
    int value = 0;
    bool inSeconds = false;
    bool operator==(const ClockCorrection &) const = default;
};

// `difference` = local time − device time, in seconds. More than 255 minutes is
// not corrected.
ClockCorrection ClockCorrectionFor(long long difference);

// The Delvane form: the signed difference in seconds, which its frame carries in
// 16 bits. A larger difference is cut to the 16-bit range; the next correction
// does the rest.
struct DelvaneClockCorrection {
    bool needed = false;
    std::int16_t seconds = 0;
    bool cut = false;
    bool operator==(const DelvaneClockCorrection &) const = default;
};

DelvaneClockCorrection DelvaneClockCorrectionFor(long long difference);

// The corrections the operator types into a clock dialog: the minute and second
// the device should show, against those it showed. Its hour cannot be typed, so a
// correction takes the shortest way round the hour and never exceeds 30 minutes:
// shown 59, typed 00 is one minute forward.
//
// Mirelda protocol, one unit per write: minutes when the typed minute differs,
// else seconds (equal seconds: forward by 0).
ClockCorrection TypedMinuteCorrection(int shownMinute, int typedMinute);
ClockCorrection TypedSecondCorrection(int shownSecond, int typedSecond);
// Delvane: minute and second together, in seconds, within -1799..1800.
std::int16_t TypedDelvaneCorrection(int shownMinute, int shownSecond, int typedMinute, int typedSecond);

// The correction as its frame carries it from byte 20: direction (1 forward),
// amount, unit (1 seconds, 0 minutes); the Delvane seconds low byte first.
std::array<std::uint8_t, 3> ClockCorrectionBytes(const ClockCorrection &correction);
std::array<std::uint8_t, 2> DelvaneClockCorrectionBytes(std::int16_t seconds);

// The device time of a clock reply (bytes 4..9: month, day, year − 2000, hour,
// minute, second) as a naive time; invalid for an impossible time.
QDateTime DeviceClockTime(const std::uint8_t *reply);

// After a successful clock read in the channel's reply frame: "считаны", then the
// correction frame of the device's family when the clocks differ, with its own
// result line.
void CorrectClock(CChannel &channel);
void CorrectDelvaneClock(CChannel &channel);

} // namespace qm::scanner
