#pragma once

#include "adapter/declarations/recordtime.h"

#include <span>

// The current-value records, declared once as data: where each reading lies and
// which field of the pipe's mgnov row takes it. Floats are IEEE single, least
// significant byte first; their flag bits stay in the stored numbers.
namespace qm::adapter::current {

struct FloatField {
    const char *column;
    int offset;
};

// Firmware 21 shows the "'" mark of some readings only when an option of the
// section's b65 is chosen; from firmware 25 it always does.
enum class Firmware21Option : unsigned char { None, B65Is1, B65Bit5 };

// Whose status a mark shows: the differential pressure is never marked on a
// counter pipe, and the value at 84 tells its status on counter pipes only.
enum class MarkKind : unsigned char { Plain, Differential, CounterOnly };

// A one-character mark field of mgnov and the reading whose first byte gives it.
struct MarkField {
    const char *mark;
    int offset;
    Firmware21Option option;
    MarkKind kind = MarkKind::Plain;
};

// Mgnov (242 bytes, 134 of the Tarvenix family): every float that is stored as
// read, offsets 0..124 but for
// AllSpend (28) and Rez (104), which have rules of their own.
std::span<const FloatField> mgnovFloats();
// The six marks of Mgnov; PR is kept for counter pipes only.
std::span<const MarkField> mgnovMarks();

namespace mgnov {
inline constexpr int kBytesRead = 242;
// A Tarvenix-family computer's record ends with its time.
inline constexpr int kTarvenixBytes = 134;
inline constexpr int kAllSpend = 28;
inline constexpr int kRez = 104;
inline constexpr int kTimeAt = 128;
inline constexpr int kSecondAt = 133;
inline constexpr unsigned char kHalfSecond = 0x80; // Sec05, from firmware 38
inline constexpr int kMonthSpend = 134;            // remainder; count at +8
inline constexpr int kLastMonthSpend = 138;        // remainder; count at +8
inline constexpr int kAllSpendCount = 150;
// Firmware 45 on: year, month, day; before: month, day (bits 0-5), year.
inline constexpr RecordTimeLayout kTime45{0, 1, 2, 0xFF, 0x3F, RecordTimeLayout::Clock::Bytes, 3, 4, 5, 0xFF, 0x3F};
inline constexpr RecordTimeLayout kTime{2, 0, 1, 0xFF, 0x3F, RecordTimeLayout::Clock::Bytes, 3, 4, 5, 0xFF, 0x3F};
} // namespace mgnov

// MgnovCS (136 bytes): bytes 0 and 1 are the calculation byte and the meter type
// (they go into ident), then the Mgnov floats up to AbsP two bytes later.
namespace cosvari {
inline constexpr int kBytesRead = 136;
inline constexpr int kShift = 2;
inline constexpr int kCalculation = 0;
inline constexpr int kMeterType = 1;
inline constexpr int kDensity = 90; // also stored as Kappa
inline constexpr int kTimeAt = 130;
inline constexpr RecordTimeLayout kTime = timelayouts::kMdyHms;
} // namespace cosvari

// ShortMgn (34 bytes): seven readings and the time.
std::span<const FloatField> shortFloats();
namespace brief {
inline constexpr int kBytesRead = 34;
inline constexpr int kAllSpend = 24;
inline constexpr int kTimeAt = 28;
inline constexpr RecordTimeLayout kTime{2, 0, 1, 0xFF, 0x3F, RecordTimeLayout::Clock::Bytes, 3, 4, 5};
} // namespace brief

// The marks PP, PD, PT of MgnovCS and ShortMgn: the flag bytes of the first three
// readings (PerPress, StPress, Temp), counted from where those readings begin.
inline constexpr MarkField kShortMarks[] = {
    {"PP", 0, Firmware21Option::None}, {"PD", 4, Firmware21Option::None}, {"PT", 8, Firmware21Option::None}};

} // namespace qm::adapter::current
