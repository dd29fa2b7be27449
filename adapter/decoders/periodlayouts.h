#pragma once

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/recordtime.h"
#include "adapter/declarations/valuemarks.h"
#include "adapter/decoders/dailylayouts.h"

#include <cstdint>
#include <span>

// The records of periods shorter than a day, declared once as data: operative
// periods (hour1), hours (rour) and cycles (cykl). Each layout says where each
// value lies, how it is read, which field takes it and what the decoder keeps
// beside the row. One decoder name may serve several letters with layouts of its
// own (hourCorr: operative and hourly records, and cycles). Offsets count from the
// record's first byte; numbers are little-endian, floats IEEE single.
namespace qm::adapter::period {

using daily::EventBits;
using daily::LegacyValues;
using daily::MarkedField;
using daily::NumberField;

// How the volume of the period (Rasx) is stored.
enum class Volume : std::uint8_t {
    AsRead,
    Thousands,                 // a volume in units, stored in thousands
    ThousandsUnlessCondensate, // ... unless the run carries condensate (ident Kondens = 1)
    // ... unless the run carries condensate or the firmware is 37 on board 21,
    // whose records give thousands already.
    ThousandsUnlessCondensateOr3721,
};

// Whether a rule stores the pipe's volume in thousands: the decoders divide by it,
// and the programs that read the rows learn the rows' unit from it.
bool storedInThousands(Volume volume, const PacketContext &context);

struct VolumeField {
    int offset;
    Volume volume;
};

// Where the period ends (Dat_End).
struct PeriodEnd {
    enum class Kind : std::uint8_t {
        None,
        EndTime,    // the end time of `time`, on the next day when it is before the start
        Length,     // the start plus the minutes in the byte at `lengthAt`
        PipePeriod, // the next multiple of the pipe's period (ident Period) after the start
    };
    Kind kind = Kind::None;
    RecordTimeLayout time{};
    int lengthAt = -1;
};

// E_mass of the row: the packet's value, fixed by the layout, or not written.
enum class EMass : std::uint8_t { None, FromPacket, False, True };

// What the decoder keeps in the older dispatch program's file of the month.
enum class LegacyPeriod : std::uint8_t {
    None,
    DeviceRecord, // the record as the device gave it (it is a LegacyPeriodRecord)
    Built,        // a LegacyPeriodRecord built from the record
};

// The times a built LegacyPeriodRecord gives its period.
enum class LegacyTimes : std::uint8_t {
    Period,     // the start and end of the row (Dat, Dat_End)
    HourToNext, // the start's whole hour to the next hour
    HourToEnd,  // the start's whole hour to the whole hour of Dat_End
};

struct PeriodLayout {
    const char *decoder;
    const char *letters; // the packet letters the layout serves
    int size;
    RecordTimeLayout start; // Dat
    PeriodEnd end = {};
    VolumeField volume = {};
    MarkRule rule = MarkRule::S;
    bool clearFlags = false; // the two flag bits of each marked float are cleared before it is stored
    // Rule T's exception for the differential pressure of counter-type meters.
    bool counterMeterMark = false;
    std::span<const MarkedField> marked = {};
    std::span<const NumberField> numbers = {};
    std::span<const NumberField> board21Numbers = {}; // written on board 21 only
    EventBits events = {};
    EMass eMass = EMass::None;
    bool foxProTwin = false;
    LegacyPeriod legacy = LegacyPeriod::None;
    LegacyTimes legacyTimes = LegacyTimes::Period;
    // The floats of a built record (density < 0: none, 0 is written); with
    // legacyFlagsCleared the marked ones as stored, else as the device gives them.
    LegacyValues legacyValues = {-1, -1, -1, -1, -1};
    bool legacyFlagsCleared = false;
    // The stored row is held against the pipe's flow bounds.
    bool flowCheck = false;
    // Before the row is added, the pipe's last row ends where the new period starts
    // when it was cut short.
    bool trimsPreviousEnd = false;
    // Fields the table gains before the first row when it lacks them.
    const LayoutUpgrade *upgrade = nullptr;
};

// Every layout of the decoders of local packets.
std::span<const PeriodLayout> layouts();
// The layout of a decoder for a letter; nullptr when it has none.
const PeriodLayout *layoutOf(const char *decoder, char letter);

// The hourly network record (type 2 or 6, 76 bytes with its CRC). Offsets count from
// the type byte; byte 61 holds the flags of the daily network record.
namespace network {
inline constexpr char kDecoder[] = "RourZMC";
inline constexpr Volume kVolume = Volume::AsRead;
inline constexpr int kRecord = 76 - 2; // without its CRC
inline constexpr int kTimeAt = 1;      // DeviceMinutes, 3 bytes
inline constexpr int kDifferentialAt = 5;
inline constexpr int kVolumeAt = 9;
inline constexpr int kCounterDifferentialAt = 21; // the second readings
inline constexpr int kAccumulatedVolumeAt = 25;
inline constexpr int kFlagsAt = daily::network::kFlagsAt;
inline constexpr MarkRule kRule = MarkRule::N;

// Perep, Davl, Temp and Plotn with their marks; the differential pressure's value
// may come from its second reading instead.
std::span<const MarkedField> marked();
} // namespace network

} // namespace qm::adapter::period
