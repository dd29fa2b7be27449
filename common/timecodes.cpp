/*
 * Converts wall-clock readings to and from three packed forms: a minute count, seconds in a
 * calendar of 31-day months, and bit fields. Encoders check the date and its range first and
 * return nothing for what does not fit. Decoders check the packed value or the fields taken from
 * it, then build the reading through wallClock. No state is kept between calls.
 */
#include "common/timecodes.h"

#include "common/wallclock.h"

#include <limits>

namespace qm {

namespace {
// Day 0 of the minute count, shared by count and fromCount so that they stay inverse.
const QDate kEpoch2000(2000, 1, 1);

// Final check for encodings whose fields can hold impossible values: 31 February or hour 24 gives
// nothing instead of rolling over into another date.
std::optional<QDateTime> makeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}
} // namespace

namespace DeviceMinutes {

std::optional<std::uint32_t> count(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid() || !time.isValid() || date < kEpoch2000 || date.year() > 2099)
        return std::nullopt;
    // Not negative, because earlier dates were refused above, so the cast below loses nothing.
    // 2000-03-01 gives 60 * 1440 = 86400, which pack stores as 80 51 01.
    const qint64 minutes = kEpoch2000.daysTo(date) * 1440 + time.hour() * 60 + time.minute();
    if (minutes > kMaxCount)
        return std::nullopt;
    return static_cast<std::uint32_t>(minutes);
}

std::optional<QByteArray> pack(const QDateTime &dateTime)
{
    const auto minutes = count(dateTime);
    if (!minutes)
        return std::nullopt;
    QByteArray stamp(3, '\0');
    stamp[0] = static_cast<char>(*minutes & 0xFF);
    stamp[1] = static_cast<char>((*minutes >> 8) & 0xFF);
    stamp[2] = static_cast<char>((*minutes >> 16) & 0xFF);
    return stamp;
}

std::optional<QDateTime> fromCount(std::uint32_t minutes)
{
    if (minutes > kMaxCount)
        return std::nullopt;
    const QDate date = kEpoch2000.addDays(minutes / 1440);
    // At most 1439, so the hour and minute taken from it are always valid.
    const int ofDay = static_cast<int>(minutes % 1440);
    return wallClock(date, QTime(ofDay / 60, ofDay % 60));
}

std::optional<QDateTime> decode(const QByteArray &stamp)
{
    if (stamp.size() != 3 && stamp.size() != 4)
        return std::nullopt;
    // The step through uint8_t matters where char is signed: byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the OR.
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(stamp[i])); };
    auto dateTime = fromCount(byte(0) | byte(1) << 8 | byte(2) << 16);
    if (stamp.size() == 4) {
        if (byte(3) > 59)
            return std::nullopt;
        // The dereference holds because three bytes cannot exceed kMaxCount, so fromCount has
        // returned a value.
        dateTime = dateTime->addSecs(byte(3));
    }
    return dateTime;
}

} // namespace DeviceMinutes

namespace Calendar31Seconds {

std::optional<std::int32_t> encode(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid() || !time.isValid() || date.year() < 1900)
        return std::nullopt;
    // 1915 and 2015 both give 15 and so the same code. Years 1967 to 1999 give 67 to 99 and fall
    // to the overflow check below; y is 64 bits wide so that the product can be compared at all.
    const qint64 y = date.year() >= 2000 ? date.year() - 2000 : date.year() % 1900;
    const qint64 value =
        ((((y * 12 + date.month() - 1) * 31 + date.day() - 1) * 24 + time.hour()) * 60 + time.minute()) * 60
        + time.second();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Undoes encode from the smallest unit up: 776509200 gives 0 seconds, 0 minutes, hour 9, day 28 +
// 1, month 1 + 1 and year 24 + 2000.
Fields fields(std::int32_t value)
{
    Fields f;
    std::int32_t v = value;
    f.second = v % 60;
    v /= 60;
    f.minute = v % 60;
    v /= 60;
    f.hour = v % 24;
    v /= 24;
    f.day = v % 31 + 1;
    v /= 31;
    f.month = v % 12 + 1;
    f.year = v / 12 + 2000;
    return f;
}

std::optional<QDateTime> decode(std::int32_t value)
{
    // Needed besides the date check: -32140800, minus one year of 372 days, would split into a
    // valid 1999-01-01.
    if (value < 0)
        return std::nullopt;
    const Fields f = fields(value);
    return makeDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

} // namespace Calendar31Seconds

namespace HistoryTime {

std::optional<std::uint32_t> encode(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid() || !time.isValid() || date.year() < 1980 || date.year() > 1980 + 63)
        return std::nullopt;
    // Each part is made unsigned before the shift, since a year of 32 or more shifted by 26
    // exceeds a signed int. With the largest unit on top, later times give larger numbers.
    return static_cast<std::uint32_t>(date.year() - 1980) << 26 | static_cast<std::uint32_t>(date.month()) << 22
        | static_cast<std::uint32_t>(date.day()) << 17 | static_cast<std::uint32_t>(time.hour()) << 12
        | static_cast<std::uint32_t>(time.minute()) << 6 | static_cast<std::uint32_t>(time.second());
}

std::optional<QDateTime> decode(std::uint32_t value)
{
    // The year needs no mask, as only six bits remain after the shift. A value of 0 has month 0
    // and is refused by makeDateTime.
    return makeDateTime(static_cast<int>(value >> 26) + 1980, static_cast<int>(value >> 22 & 0xF),
                        static_cast<int>(value >> 17 & 0x1F), static_cast<int>(value >> 12 & 0x1F),
                        static_cast<int>(value >> 6 & 0x3F), static_cast<int>(value & 0x3F));
}

} // namespace HistoryTime

} // namespace qm
