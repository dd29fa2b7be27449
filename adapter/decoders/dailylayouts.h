#pragma once

#include "adapter/declarations/recordtime.h"
#include "adapter/declarations/valuemarks.h"

#include <cstdint>
#include <span>

// The daily records of every device family, declared once as data: where each value
// lies, how it is read and which field of the daily row (sutki, sut38) takes it.
// Offsets count from the record's first byte; for the network record, from its type
// byte (the packet puts the 5-byte header before it). Numbers are little-endian,
// floats IEEE single.
namespace qm::adapter::daily {

// How the bytes at an offset become a field value.
enum class Number : std::uint8_t {
    Float,                     // as read
    Thousands,                 // a volume in units, stored in thousands
    ThousandsUnlessCondensate, // ... unless the run carries condensate (ident Kondens = 1)
    Int32,
    Int32NotNegative, // a negative archive index is stored as 0
    Word,             // unsigned 16-bit
    PackedDuration,   // bits 0-16 a whole number, bit 31 one half more
    SplitTotal,       // a 32-bit count of ten thousands, then a float remainder
};

struct NumberField {
    const char *column;
    int offset;
    Number number;
};

// Bytes a number takes in the record.
int widthOf(Number number);

// A float with the device's validity flags in the two lowest bits of its first byte,
// the field that takes it and the one-character field of its mark. The mark of the
// differential pressure (PP) has a rule of its own.
struct MarkedField {
    const char *column;
    const char *mark;
    int offset;

    bool isDifferential() const;
};

// Where the alarm (Av "A") and intervention (Vm "B") bits of a record lie, and
// when the decoder writes the marks.
struct EventBits {
    enum class When : std::uint8_t { Never, FromFirmware25, Always };
    When when = When::Never;
    int offset = 0;
    std::uint8_t alarm = 0;
    std::uint8_t intervention = 0;
};

// The end of a stretch of the day (Dat_End): the record's date with an end time;
// bit 7 of the end hour's byte moves it to the next day.
struct StretchEnd {
    enum class NextDay : std::uint8_t { Never, FromFirmware25 };
    RecordTimeLayout time;
    NextDay nextDay;
};

// What the decoder keeps in the older dispatch program's daily file of the month.
enum class LegacyDay : std::uint8_t {
    None,
    DeviceRecord, // the record as the device gave it (it is a LegacyDayRecord)
    Built,        // a LegacyDayRecord of the metering day from contract hour to contract hour
    Merged,       // the stretches of one metering day merged into one LegacyDayRecord
};

// The values of the record that go into its LegacyDayRecord, as the device gives
// them (flag bits kept). A density offset < 0: the record has none (0 is written).
struct LegacyValues {
    int volume;
    int differential;
    int pressure;
    int temperature;
    int density;
};

// E_mass of the row: the packet's value, or fixed by the layout.
enum class EMass : std::uint8_t { FromPacket, False, True };

struct DailyLayout {
    const char *decoder;
    int size;
    RecordTimeLayout start; // Dat
    const StretchEnd *end;  // Dat_End; nullptr: none
    MarkRule rule;
    bool clearFlags; // the two flag bits of each marked float are cleared before it is stored
    std::span<const MarkedField> marked;
    std::span<const NumberField> numbers;
    EventBits events;
    LegacyDay legacy;
    LegacyValues legacyValues;
    bool foxProTwin;
    EMass eMass;
};

// The thirteen decoders of local packets.
std::span<const DailyLayout> layouts();
// The layout of a decoder name; nullptr for another name.
const DailyLayout *layoutOf(const char *decoder);

// The network daily record (type 1, 124 bytes with its CRC; 76 when only the first
// 76 bytes passed their check). Offsets count from the type byte.
namespace network {
inline constexpr char kDecoder[] = "SytkiZMC";
inline constexpr int kShortRecord = 76 - 2; // the short record without its CRC
inline constexpr int kTimeAt = 1;           // DeviceMinutes, 3 bytes
inline constexpr int kCounterValidAt = 57;
inline constexpr std::uint8_t kCounterValid = 0x01;
inline constexpr int kFlagsAt = 61;
inline constexpr std::uint8_t kIntervention = 0x01;
inline constexpr std::uint8_t kAlarm = 0x02;
inline constexpr std::uint8_t kUnitSet = 0x08;
inline constexpr std::uint8_t kPressureType = 0x10;
inline constexpr std::uint8_t kNotCounter = 0x20;
inline constexpr int kCounterAt = 62; // SchN, when kCounterValid is set
inline constexpr MarkRule kRule = MarkRule::N;

std::span<const MarkedField> marked();
// Every number but SchN, which depends on byte 57.
std::span<const NumberField> numbers();
} // namespace network

} // namespace qm::adapter::daily
