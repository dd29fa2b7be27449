#pragma once

// The three packed time encodings that programs of the complex exchange. Each
// accepts only the dates its encoding can hold: a date outside is an error,
// never a silently shifted date. Times are wall-clock readings: only the date and
// time fields of a QDateTime are used, and decoded values are readings as
// common/wallclock.h holds them (the hour a change to summer time skips included).

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <optional>

namespace qm {

// Minutes since 2000-01-01 00:00 in 3 bytes, least significant first, optionally
// followed by a seconds byte. Every fourth year from 2000 is a leap year, which is
// the Gregorian calendar up to 2099; 24 bits reach into November 2031.
namespace DeviceMinutes {
constexpr std::uint32_t kMaxCount = 0xFFFFFF;

std::optional<std::uint32_t> count(const QDateTime &dateTime);  // seconds dropped
std::optional<QByteArray> pack(const QDateTime &dateTime);      // 3 bytes
std::optional<QDateTime> fromCount(std::uint32_t minutes);
// A 3-byte stamp, or a 4-byte stamp whose last byte adds seconds (0..59).
std::optional<QDateTime> decode(const QByteArray &stamp);
} // namespace DeviceMinutes

// Seconds since 2000-01-01 00:00:00 in a calendar of twelve 31-day months, as a
// signed 32-bit value. Years from 2000 count as y − 2000, earlier years as
// y mod 1900; negative values are markers, not times.
namespace Calendar31Seconds {
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

std::optional<std::int32_t> encode(const QDateTime &dateTime);
// Successive signed division, year = rest + 2000. The fields need not form a
// real date (day 31 of February); the scanner normalises them itself.
Fields fields(std::int32_t value);
// The value as a real date-time; nothing for markers and impossible dates.
std::optional<QDateTime> decode(std::int32_t value);
} // namespace Calendar31Seconds

// The packed local time of a poll history slot: bits 26..31 year − 1980,
// 22..25 month, 17..21 day, 12..16 hour, 6..11 minute, 0..5 second.
namespace HistoryTime {
std::optional<std::uint32_t> encode(const QDateTime &dateTime);
std::optional<QDateTime> decode(std::uint32_t value);
} // namespace HistoryTime

} // namespace qm
