#pragma once

#include <QDateTime>

#include <cstdint>

// Correction of a flow computer's clock ('t'): after the clock read, the device
// time in the reply is compared with the scanner's local time and, when they
// differ by more than a second, a correction frame goes to the device.
namespace qm::scanner {

class CChannel;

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

// The device time of a clock reply (bytes 4..9: month, day, year − 2000, hour,
// minute, second) as a naive time; invalid for an impossible time.
QDateTime DeviceClockTime(const std::uint8_t *reply);

// After a successful clock read in the channel's reply frame: "считаны", then the
// correction frame of the device's family when the clocks differ, with its own
// result line.
void CorrectClock(CChannel &channel);
void CorrectDelvaneClock(CChannel &channel);

} // namespace qm::scanner
