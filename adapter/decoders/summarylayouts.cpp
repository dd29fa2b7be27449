/*
 * Describes the daily alarm and monthly summary records as constant tables, so that decoding can
 * be driven by data. A layout gives the decoder name, the record size, the place of the times and
 * the offset of each value. Callers look a layout up by decoder name or take a whole table; the
 * network alarm record has its own field list, from which the number of bytes to read is computed.
 */
#include "adapter/decoders/summarylayouts.h"

#include <algorithm>
#include <cstring>

namespace qm::adapter::summary {

namespace {

using namespace timelayouts;
using N = Number;
using Clock = RecordTimeLayout::Clock;

// Day_alarm (29 bytes): end hour in bits 0-4 of byte 6.
constexpr RecordTimeLayout kDayAlarmEnd{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 6, 7, 8, 0x1F};
// The values lie end to end, four bytes each: the last starts at 25 and ends at 29, the record
// size given in kDailyAlarms.
constexpr Field kDayAlarm[] = {
    {"AlarmS", 9, N::Thousands},  {"AlarmW", 13, N::Thousands}, {"AlarmTimeSum", 17, N::Int32},
    {"AlarmTime1", 21, N::Int32}, {"AlarmTime2", 25, N::Int32},
};

constexpr Field kDayAlarmCS[] = {
    {"AlarmS", 3, N::Float},        {"AlarmW", 7, N::Float},      {"AlarmPlus", 11, N::Float},
    {"AlarmTimeSum", 15, N::Int32}, {"AlarmTime1", 19, N::Int32}, {"AlarmTime2", 23, N::Int32},
};

// Day_alarm36 (80 bytes): five alarm slots of 12 bytes from 12.
// clang-format off
constexpr Field kDayAlarm36[] = {
    {"AlarmS", 4, N::Thousands}, {"AlarmW", 8, N::Thousands},
    {"AlarmTime1", 12, N::Int32}, {"hourS1", 16, N::Byte}, {"minS1", 17, N::Byte}, {"secS1", 18, N::Byte},
    {"hour1", 19, N::Byte}, {"min1", 20, N::Byte}, {"sec1", 21, N::Byte}, {"nAlarmes1", 22, N::Word},
    {"AlarmTime2", 24, N::Int32}, {"hourS2", 28, N::Byte}, {"minS2", 29, N::Byte}, {"secS2", 30, N::Byte},
    {"hour2", 31, N::Byte}, {"min2", 32, N::Byte}, {"sec2", 33, N::Byte}, {"nAlarmes2", 34, N::Word},
    {"AlarmTime3", 36, N::Int32}, {"hourS3", 40, N::Byte}, {"minS3", 41, N::Byte}, {"secS3", 42, N::Byte},
    {"hour3", 43, N::Byte}, {"min3", 44, N::Byte}, {"sec3", 45, N::Byte}, {"nAlarmes3", 46, N::Word},
    {"AlarmTime4", 48, N::Int32}, {"hourS4", 52, N::Byte}, {"minS4", 53, N::Byte}, {"secS4", 54, N::Byte},
    {"hour4", 55, N::Byte}, {"min4", 56, N::Byte}, {"sec4", 57, N::Byte}, {"nAlarmes4", 58, N::Word},
    {"AlarmTime5", 60, N::Int32}, {"hourS5", 64, N::Byte}, {"minS5", 65, N::Byte}, {"secS5", 66, N::Byte},
    {"hour5", 67, N::Byte}, {"min5", 68, N::Byte}, {"sec5", 69, N::Byte}, {"nAlarmes5", 70, N::Word},
    {"QTotal10", 72, N::Int32}, {"QTotal", 76, N::Float},
};
// clang-format on

// Day_alarm38 and Day_alarm45 (46 bytes): seconds in bits 0-5, bit 7 half a second.
constexpr RecordTimeLayout kMdyStart38{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5, 0xFF, 0x3F};
// Start and end take the date from the same bytes 0 to 2 and differ in the clock bytes, 3 to 5
// against 6 to 8. The mask 0x3F strips the upper bits of the seconds: 0x9E gives 30.
constexpr RecordTimeLayout kMdyEnd38{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 6, 7, 8, 0xFF, 0x3F};
constexpr RecordTimeLayout kYmdStart45{0, 1, 2, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5, 0xFF, 0x3F};
constexpr RecordTimeLayout kYmdEnd45{0, 1, 2, 0xFF, 0xFF, Clock::Bytes, 6, 7, 8, 0xFF, 0x3F};
// Day_alarm38 and Day_alarm45 differ in the order of the date bytes but share this list, so a
// changed offset affects both.
constexpr Field kDayAlarm38[] = {
    {"nAlarmes", 9, N::Byte},
    {"AlarmSit", 10, N::Int64},
    {"zDP", 18, N::DeviationWithoutFlags},
    {"zP", 22, N::DeviationWithoutFlags},
    {"zT", 26, N::DeviationWithoutFlags},
    {"zDe", 30, N::DeviationWithoutFlags},
    {"Dlit", 34, N::PackedDuration},
    {"Qru", 38, N::Float},
    {"Qsu", 42, N::Float},
};

// clang-format off
const DailyAlarmLayout kDailyAlarms[] = {
    {"Day_alarm", 29, {kMdyHms}, "Dat_End", {kDayAlarmEnd}, kDayAlarm, IndexRule::None, true},
    {"Day_alarmCS", 27, {kMd5y}, nullptr, {}, kDayAlarmCS, IndexRule::None, false},
    {"Day_alarm36", 80, {kMdyH}, nullptr, {}, kDayAlarm36, IndexRule::None, true},
    {"Day_alarm38", 46, {kMdyStart38, true}, "TimEnd", {kMdyEnd38, true}, kDayAlarm38, IndexRule::Firmware40OrBoards,
     true},
    {"Day_alarm45", 46, {kYmdStart45, true}, "TimEnd", {kYmdEnd45, true}, kDayAlarm38, IndexRule::Always, true},
};
// clang-format on

constexpr Field kNetworkDailyAlarm[] = {
    {"Qru", 13, N::Float},      {"Qsu", 17, N::Float},     {"nAlarmes", 24, N::Byte},
    {"AlarmSit", 25, N::Int64}, {"zDP", 33, N::Deviation}, {"zP", 37, N::Deviation},
    {"zT", 41, N::Deviation},   {"zDe", 45, N::Deviation}, {"Dlit", 49, N::Int32},
};

// The offsets are four apart, and the last one plus four is the record size: 29 here, 30 for
// Month18 and 22 for Month45.
constexpr MarkedField kMonthMarked[] = {
    {"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}, {"Plotn", "PL", 25}};
constexpr MarkedField kMonth18Marked[] = {
    {"Perep", "PP", 14}, {"Davl", "PD", 18}, {"Temp", "PT", 22}, {"Plotn", "PL", 26}};
constexpr MarkedField kMonth45Marked[] = {
    {"Perep", "PP", 6}, {"Davl", "PD", 10}, {"Temp", "PT", 14}, {"Plotn", "PL", 18}};

using D = MonthLayout::Dates;
// One byte packs a date part and two flags, separated by the masks. In Month, 0x4A in byte 6 is
// hour 10 with the alarm flag; in Month45, 0x8C in byte 1 is month 12 with the alarm flag.
const MonthLayout kMonths[] = {
    // Byte 6: bits 0-4 the end hour, bit 6 alarm, bit 5 intervention.
    {"Month", 29, D::StartAndEnd, 9, kMonthMarked, 6, 0x40, 0x20, 25},
    {"Month18", 30, D::StartAndEnd, 10, kMonth18Marked, 6, 0x40, 0x20, 25},
    // Byte 1: bits 0-4 the month, bit 7 alarm, bit 6 intervention.
    {"Month45", 22, D::MonthOnly, 2, kMonth45Marked, 1, 0x80, 0x40, 0},
};

} // namespace

// The kinds that leave the switch are all four bytes wide. A new kind of another width needs its
// own return, or bytesRead computes a wrong end.
int widthOf(Number number)
{
    switch (number) {
    case Number::Byte:
        return 1;
    case Number::Word:
        return 2;
    case Number::Int64:
        return 8;
    case Number::Int32:
    case Number::Float:
    case Number::Thousands:
    case Number::PackedDuration:
    case Number::Deviation:
    case Number::DeviationWithoutFlags:
        break;
    }
    return 4;
}

std::span<const DailyAlarmLayout> dailyAlarmLayouts()
{
    return kDailyAlarms;
}

// Compares the whole name, case included, so Day_alarm does not match Day_alarm36. The result
// points into the constant table and must not be freed. An unknown name gives nullptr; decoder
// itself must not be null, because strcmp reads it.
const DailyAlarmLayout *dailyAlarmLayoutOf(const char *decoder)
{
    for (const DailyAlarmLayout &layout : kDailyAlarms) {
        if (std::strcmp(layout.decoder, decoder) == 0)
            return &layout;
    }
    return nullptr;
}

namespace network {

std::span<const Field> fields()
{
    return kNetworkDailyAlarm;
}

// Takes the furthest end of the time and the fields, so the order of the list does not matter:
// Dlit at 49 ends at 53, beyond the eight-byte AlarmSit, which ends at 33.
int bytesRead()
{
    int read = kTimeAt + kTimeBytes;
    for (const Field &field : kNetworkDailyAlarm)
        read = std::max(read, field.offset + widthOf(field.number));
    return read;
}

} // namespace network

std::span<const MonthLayout> monthLayouts()
{
    return kMonths;
}

// Follows the rules of dailyAlarmLayoutOf: exact name, nullptr when nothing matches.
const MonthLayout *monthLayoutOf(const char *decoder)
{
    for (const MonthLayout &layout : kMonths) {
        if (std::strcmp(layout.decoder, decoder) == 0)
            return &layout;
    }
    return nullptr;
}

} // namespace qm::adapter::summary
