/*
 * Checks the three packed time encodings against values worked out by hand, by round trips and at
 * the edges of their ranges, then how wall-clock readings behave where a zone changes its clocks.
 * Readings are built through wallClock, the same function the decoders use, so whole QDateTime
 * values can be compared. The last two tests put a named time zone in force for as long as a local
 * object lives.
 */
#include "common/timecodes.h"

#include "common/wallclock.h"
#include "common/zonereadings.h"
#include "testsupport/timezone.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A reading with the given fields; what is left out is midnight.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return wallClock(QDate(y, mo, d), QTime(h, mi, s));
}

// Builds the expected bytes independently of pack: three bytes of minutes, lowest first, and a
// fourth only when seconds is not negative. Bits above the 24th are dropped. A seconds value such
// as 60 goes in unchecked, so that decode can be shown to refuse it.
QByteArray stamp(std::uint32_t minutes, int seconds = -1)
{
    QByteArray out;
    out.append(static_cast<char>(minutes & 0xFF));
    out.append(static_cast<char>(minutes >> 8 & 0xFF));
    out.append(static_cast<char>(minutes >> 16 & 0xFF));
    if (seconds >= 0)
        out.append(static_cast<char>(seconds));
    return out;
}

TEST(DeviceMinutes, PacksMinutesSince2000)
{
    EXPECT_EQ(DeviceMinutes::count(at(2000, 1, 1)), 0u);
    EXPECT_EQ(DeviceMinutes::count(at(2000, 3, 1)), 60u * 1440);  // 2000 is a leap year
    // The leap year 2000 has 366 days of 1440 minutes.
    EXPECT_EQ(DeviceMinutes::count(at(2001, 1, 1)), 366u * 1440);
    EXPECT_EQ(DeviceMinutes::count(at(2000, 1, 1, 23, 59, 59)), 23u * 60 + 59); // seconds dropped
    EXPECT_EQ(DeviceMinutes::pack(at(2000, 3, 1)), stamp(60 * 1440));
}

TEST(DeviceMinutes, RoundTripsAcrossMonthAndYearEnds)
{
    // The dates sit on both sides of a leap day and of year ends, where a wrong day count would
    // shift the result; the last is the latest minute that fits.
    for (const QDateTime &t : {at(2001, 1, 15, 10, 30), at(2004, 2, 29, 23, 59), at(2004, 3, 1),
                               at(2023, 12, 31, 23, 59), at(2024, 1, 1), at(2024, 12, 31, 12, 0),
                               at(2031, 11, 24, 20, 15)}) {
        const auto packed = DeviceMinutes::pack(t);
        // Stops before the next line dereferences an empty optional.
        ASSERT_TRUE(packed) << t.toString().toStdString();
        EXPECT_EQ(DeviceMinutes::decode(*packed), t);
    }
    EXPECT_EQ(DeviceMinutes::decode(stamp(0, 59)), at(2000, 1, 1, 0, 0, 59));
    // Appending one byte to a packed stamp makes the 4-byte form, here with 30 seconds.
    EXPECT_EQ(DeviceMinutes::decode(*DeviceMinutes::pack(at(2004, 2, 29, 23, 59)) + char(30)),
              at(2004, 2, 29, 23, 59, 30));
}

TEST(DeviceMinutes, RefusesWhatTheEncodingCannotHold)
{
    EXPECT_FALSE(DeviceMinutes::pack(at(1999, 12, 31, 23, 59)));
    EXPECT_FALSE(DeviceMinutes::pack(at(2031, 12, 1)));  // beyond 24 bits of minutes
    EXPECT_FALSE(DeviceMinutes::pack(QDateTime()));
    EXPECT_FALSE(DeviceMinutes::decode(stamp(0, 60)));     // seconds byte out of range
    EXPECT_FALSE(DeviceMinutes::decode(QByteArray(2, 0))); // neither 3 nor 4 bytes
    // 0xFFFFFF is 16777215 minutes, 11650 days and 1215 minutes, and 1215 minutes are 20:15. One
    // minute more is refused below.
    EXPECT_EQ(DeviceMinutes::decode(stamp(DeviceMinutes::kMaxCount)), at(2031, 11, 24, 20, 15));
    EXPECT_FALSE(DeviceMinutes::pack(at(2031, 11, 24, 20, 16)));
}

TEST(Calendar31Seconds, EncodesTwelveMonthsOf31Days)
{
    // 24 years of 12 months and one month are 289 months; 289 * 31 + 28 is 8987 days; with 9 hours
    // that is 215697 hours, times 3600.
    EXPECT_EQ(Calendar31Seconds::encode(at(2024, 2, 29, 9)), 776509200);
    EXPECT_EQ(Calendar31Seconds::encode(at(2000, 1, 1)), 0);
    EXPECT_EQ(Calendar31Seconds::encode(at(2000, 2, 1)), 31 * 86400);
    // A year is 12 * 31 = 372 days in this calendar, not 366.
    EXPECT_EQ(Calendar31Seconds::encode(at(2001, 1, 1)), 372 * 86400);
    // Years before 2000 count as y mod 1900.
    EXPECT_EQ(Calendar31Seconds::encode(at(1915, 3, 10)), Calendar31Seconds::encode(at(2015, 3, 10)));
}

TEST(Calendar31Seconds, RoundTripsRealDates)
{
    // Only years from 2000 can round-trip: 1915 would encode as year 15 and decode as 2015.
    for (const QDateTime &t : {at(2024, 2, 29, 9), at(2015, 3, 9), at(2016, 1, 1), at(2023, 12, 31, 23, 59, 59),
                               at(2000, 1, 31, 12, 30, 15), at(2066, 1, 1)}) {
        const auto value = Calendar31Seconds::encode(t);
        ASSERT_TRUE(value) << t.toString().toStdString();
        EXPECT_EQ(Calendar31Seconds::decode(*value), t);
    }
}

TEST(Calendar31Seconds, DecodingKeepsImpossibleDaysAsFieldsOnly)
{
    // 24 years and one month, then 30 further days, is 31 February 2024: the calendar can express
    // it, but no real date matches.
    const std::int32_t feb31 = ((24 * 12 + 1) * 31 + 30) * 86400;
    const auto f = Calendar31Seconds::fields(feb31);
    EXPECT_EQ(f.year, 2024);
    EXPECT_EQ(f.month, 2);
    EXPECT_EQ(f.day, 31);
    EXPECT_FALSE(Calendar31Seconds::decode(feb31));
    EXPECT_FALSE(Calendar31Seconds::decode(-1));
    EXPECT_FALSE(Calendar31Seconds::decode(-2));
    // Division rounds towards zero in C++, so the remainder of -1 by 60 is -1 and not 59.
    EXPECT_EQ(Calendar31Seconds::fields(-1).second, -1); // signed division, as the scanner does
}

TEST(Calendar31Seconds, RefusesYearsOutsideItsRange)
{
    // 67 * 372 * 86400 is 2153433600, above the largest signed 32-bit value, 2147483647.
    EXPECT_FALSE(Calendar31Seconds::encode(at(2067, 1, 1)));
    EXPECT_FALSE(Calendar31Seconds::encode(at(1999, 1, 1))); // 99 years do not fit 32 bits
    EXPECT_FALSE(Calendar31Seconds::encode(at(1899, 12, 31)));
    EXPECT_FALSE(Calendar31Seconds::encode(QDateTime()));
}

TEST(HistoryTime, PacksSixYearBitsFrom1980)
{
    const std::uint32_t packed = *HistoryTime::encode(at(2024, 2, 29, 13, 45, 59));
    // The same value by multiplication: 16, 32, 32, 64 and 64 are the sizes of the month, day,
    // hour, minute and second fields.
    EXPECT_EQ(packed, ((((((2024u - 1980) * 16 + 2) * 32 + 29) * 32 + 13) * 64 + 45) * 64 + 59));
    EXPECT_EQ(HistoryTime::decode(packed), at(2024, 2, 29, 13, 45, 59));
    // Year fields 0 and 63, the two ends of six bits, and a leap day.
    for (const QDateTime &t : {at(1980, 1, 1), at(2043, 12, 31, 23, 59, 59), at(2000, 2, 29)})
        EXPECT_EQ(HistoryTime::decode(*HistoryTime::encode(t)), t);
}

TEST(HistoryTime, RefusesWhatItCannotHold)
{
    EXPECT_FALSE(HistoryTime::encode(at(1979, 12, 31)));
    EXPECT_FALSE(HistoryTime::encode(at(2044, 1, 1)));
    EXPECT_FALSE(HistoryTime::decode(0));                                       // month 0
    // Bit 17 is the lowest bit of the day, so the addition turns the 28th into the 29th, which
    // 2023 lacks.
    EXPECT_FALSE(HistoryTime::decode(*HistoryTime::encode(at(2023, 2, 28)) + (1u << 17))); // Feb 29, 2023
    // Five bits can hold hours up to 31, so the range has to be checked after unpacking.
    EXPECT_FALSE(HistoryTime::decode((44u << 26) | (1u << 22) | (1u << 17) | (24u << 12))); // hour 24
}

// In a zone that keeps summer time, a device time in the hour that the change to
// summer time skips decodes as any other: its date and time as the device gave them.
TEST(SummerTimeCodes, AReadingInTheSkippedHourDecodes)
{
    // The zone must be in force before the reading is built and stay so until the last check,
    // hence a named local.
    const test::TimeZoneForTest berlin("Europe/Berlin");
    const QDateTime skipped = at(2025, 3, 30, 2, 30);
    const std::optional<QDateTime> minutes = DeviceMinutes::decode(*DeviceMinutes::pack(skipped));
    const std::optional<QDateTime> seconds = Calendar31Seconds::decode(*Calendar31Seconds::encode(skipped));
    for (const std::optional<QDateTime> &decoded : {minutes, seconds}) {
        ASSERT_TRUE(decoded && decoded->isValid());
        // Date and time are compared as fields, since a moment with this reading does not exist in
        // the zone.
        EXPECT_EQ(decoded->date(), QDate(2025, 3, 30));
        EXPECT_EQ(decoded->time(), QTime(2, 30));
    }
}

// How often a zone's clocks show a reading: twice in the hour they are turned back,
// whether or not the zone calls either side summer time, never in the hour they
// skip.
TEST(WallClock, TheZoneShowsAReadingAsOftenAsItsClocksPassIt)
{
    // The readings are built before the loop sets a zone, so they must keep their date and time
    // under each zone that follows. Berlin turns 3:00 back to 2:00, which makes 2:00 to 2:59
    // appear twice and 3:00 once; Lord Howe turns 2:00 back to 1:30, so 1:45 appears twice and
    // 1:15 once.
    const struct {
        const char *zone;
        QDateTime reading;
        int times;
    } cases[] = {
        {"UTC", at(2026, 10, 25, 2, 30), 1},
        {"Europe/Berlin", at(2026, 10, 25, 1, 59), 1},
        {"Europe/Berlin", at(2026, 10, 25, 2, 0), 2},
        {"Europe/Berlin", at(2026, 10, 25, 2, 59), 2},
        {"Europe/Berlin", at(2026, 10, 25, 3, 0), 1},
        {"Europe/Berlin", at(2026, 3, 29, 2, 30), 0},
        {"Europe/Moscow", at(2026, 10, 25, 2, 0), 1},
        // From +4 to +3 for good, winter time on both sides.
        {"Europe/Moscow", at(2014, 10, 26, 1, 30), 2},
        {"America/New_York", at(2026, 11, 1, 1, 0), 2},
        // Back by half an hour.
        {"Australia/Lord_Howe", at(2026, 4, 5, 1, 45), 2},
        {"Australia/Lord_Howe", at(2026, 4, 5, 1, 15), 1},
    };
    for (const auto &c : cases) {
        // Lives for one pass of the loop, so the reading is counted in its own case's zone.
        const test::TimeZoneForTest zone(c.zone);
        EXPECT_EQ(timesTheZoneShows(c.reading), c.times)
            << c.zone << " " << c.reading.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
} // namespace qm
