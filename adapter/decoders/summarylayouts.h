#pragma once

#include "adapter/declarations/recordtime.h"
#include "adapter/decoders/periodlayouts.h"

#include <cstdint>
#include <span>

// The monthly records and the daily alarm summaries of family 2 and Cosvari
// devices, declared once as data: where each value lies, how it is read and which
// field of the row (month, sutavar, sutavar36, sutavar38, sutavarCS) takes it.
// Numbers are little-endian, floats IEEE single, integers signed 32-bit.
namespace qm::adapter::summary {

enum class Number : std::uint8_t {
    Byte,
    Word, // unsigned 16-bit
    Int32,
    Int64, // the alarm situation mask: every one of its 64 bits is kept
    Float,
    Thousands,      // a quantity in units, stored in thousands
    PackedDuration, // bits 0-16 whole seconds, bit 31 one half more
    // A deviation value: a float that is no number is stored as 1e50. The first
    // keeps the flag bits as the device gives them, the second clears them.
    Deviation,
    DeviationWithoutFlags,
};

struct Field {
    const char *column;
    int offset;
    Number number;
};

// Bytes a number takes in the record.
int widthOf(Number number);

// Which rows of sutavar38 take the record's running archive index.
enum class IndexRule : std::uint8_t {
    None,
    // Firmware 40 and above, or 37 on boards 21, 26 and 27 (not 28 and 29, which
    // are read by index all the same).
    Firmware40OrBoards,
    Always,
};

// A time of the record; bit 7 of its second byte adds half a second where
// `halfSeconds` says so.
struct Stamp {
    RecordTimeLayout time;
    bool halfSeconds = false;
};

struct DailyAlarmLayout {
    const char *decoder;
    int size;
    Stamp start;           // Dat
    const char *endColumn; // nullptr: the record has no end time
    Stamp end;             // on the start's date
    std::span<const Field> fields;
    IndexRule index;
    bool foxProTwin; // for family 2 pipes, with the alarm kind's twins on
};

// Day_alarm, Day_alarmCS, Day_alarm36, Day_alarm38, Day_alarm45.
std::span<const DailyAlarmLayout> dailyAlarmLayouts();
const DailyAlarmLayout *dailyAlarmLayoutOf(const char *decoder);

// Day_alarmZMC: offsets count from the start of the packet data, the 5-byte
// network header included (its byte 0 is the run).
namespace network {
inline constexpr int kRunAt = 0;
inline constexpr int kTimeAt = 6; // DeviceMinutes and a seconds byte
inline constexpr int kTimeBytes = 4;
std::span<const Field> fields();
int bytesRead();
} // namespace network

// The monthly records: Month (29 bytes), Month18 (Delvane, 30 bytes: from byte 9
// on one byte later) and Month45 (22 bytes).
struct MarkedField {
    const char *column;
    const char *mark;
    int offset;
};

struct MonthLayout {
    enum class Dates : std::uint8_t {
        StartAndEnd, // start month, day, year, time; end hour (bits 0-4), minute, day
        MonthOnly,   // year, month (bits 0-4): the month's first day
    };
    const char *decoder;
    int size;
    Dates dates;
    int volume; // Rasx, stored by kMonthVolume
    std::span<const MarkedField> marked;
    // Where the alarm (Av "A") and intervention (Vm "B") bits lie.
    int eventsAt;
    std::uint8_t alarm;
    std::uint8_t intervention;
    // Month and Month18 write Av and Vm from firmware 25 on, Month45 always.
    int eventsFromFirmware;
};

// Every monthly record's volume is stored in thousands unless the run carries
// condensate.
inline constexpr period::Volume kMonthVolume = period::Volume::ThousandsUnlessCondensate;

namespace month {
inline constexpr int kEndHourAt = 6;
inline constexpr std::uint8_t kEndHourMask = 0x1F;
inline constexpr int kEndMinuteAt = 7;
inline constexpr int kEndDayAt = 8;
inline constexpr int kStartDayAt = 1;
} // namespace month

std::span<const MonthLayout> monthLayouts();
const MonthLayout *monthLayoutOf(const char *decoder);

} // namespace qm::adapter::summary
