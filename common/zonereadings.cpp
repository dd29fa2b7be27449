#include "common/zonereadings.h"

#include "common/wallclock.h"

#include <ctime>
#include <set>

namespace qm {

namespace {

// The offsets from UTC that the zone keeps at some moment within a day and more of
// `around` (seconds since the epoch): every offset a reading near it can be shown
// with. Zones keep an offset for months, never for less than a few hours, so a look
// every three hours finds them all.
std::set<long> offsetsAround(std::time_t around)
{
    constexpr std::time_t kHour = 3600;
    std::set<long> offsets;
    for (std::time_t at = around - 27 * kHour; at <= around + 27 * kHour; at += 3 * kHour) {
        std::tm local{};
        if (localtime_r(&at, &local))
            offsets.insert(local.tm_gmtoff);
    }
    return offsets;
}

bool shows(std::time_t moment, const QDateTime &reading)
{
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return false;
    const QDate date = reading.date();
    const QTime time = reading.time();
    return local.tm_year + 1900 == date.year() && local.tm_mon + 1 == date.month() && local.tm_mday == date.day() &&
           local.tm_hour == time.hour() && local.tm_min == time.minute() && local.tm_sec == time.second();
}

} // namespace

int timesTheZoneShows(const QDateTime &reading)
{
    // The reading's text taken as UTC: each moment that shows it lies one of the
    // zone's offsets before that.
    const std::time_t asUtc = std::time_t(wallClock(reading).toSecsSinceEpoch());
    int times = 0;
    for (const long offset : offsetsAround(asUtc))
        times += shows(asUtc - offset, reading) ? 1 : 0;
    return times;
}

} // namespace qm
