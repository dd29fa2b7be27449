/*
 * Checks when a group's schedule fires and which schedule texts are accepted, using plain seconds
 * of the day and no real clock. A text is read into a schedule, armed at one second and then asked
 * once for each following second, and the seconds at which it fired are compared. Arming has to
 * come first, because it sets the moment from which firings count.
 */
#include "dispatcher/groupschedule.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace qm::dispatcher {
namespace {

constexpr int at(int hours, int minutes = 0, int seconds = 0) { return hours * 3600 + minutes * 60 + seconds; }

GroupSchedule schedule(const char *time)
{
    const auto read = ReadGroupSchedule(QString::fromLatin1(time));
    EXPECT_TRUE(read.has_value()) << time;
    return read.value_or(GroupSchedule());
}

// Arms at `from` and looks at the clock once a second for `seconds` seconds, leaving
// out the seconds in `skipped`; the seconds at which the group fired.
std::vector<int> firings(GroupSchedule s, int from, int seconds, const std::set<int> &skipped = {})
{
    // The schedule is a copy, so arming it leaves the caller's untouched. The first look is one
    // second after arming, and the seconds wrap at midnight: 86399 is followed by 0.
    s.ArmSchedule(from);
    std::vector<int> fired;
    for (int i = 1; i <= seconds; ++i) {
        const int now = (from + i) % kSecondsPerDay;
        if (!skipped.contains(now) && s.CheckSchedule(now))
            fired.push_back(now);
    }
    return fired;
}

TEST(GroupSchedule, AnHourlyEntryFiresEveryFullHourAroundTheClock)
{
    std::vector<int> hours;
    for (int h = 1; h <= 24; ++h)
        hours.push_back(at(h % 24));
    // Armed at 00:00:30, it fires at 01:00 already: the start of 08:00 fixes the phase of the
    // hours, not the first firing of the day. The last of the 24 firings is midnight, second 0.
    EXPECT_EQ(firings(schedule("(08:00:00/01:00:00)"), at(0, 0, 30), kSecondsPerDay), hours);
}

TEST(GroupSchedule, APeriodOfZeroFiresOnceAtItsStartAndTheFirstEntryTakesOver)
{
    std::vector<int> expected;
    for (int h = 8; h <= 20; ++h)
        expected.push_back(at(h));
    expected.push_back(at(8)); // the next morning
    // The window runs from 07:00 to 08:30 the next day. The hourly entry fires from 08:00 to
    // 19:00, the second entry once at 20:00, and the night is silent until the first entry starts
    // again at 08:00.
    EXPECT_EQ(firings(schedule("(08:00:00/01:00:00)(20:00:00/00:00:00)"), at(7), kSecondsPerDay + at(1, 30)),
              expected);
}

TEST(GroupSchedule, ASingleEntryWithoutPeriodFiresOnceADay)
{
    EXPECT_EQ(firings(schedule("(06:30:00/00:00:00)"), at(12), 2 * kSecondsPerDay),
              (std::vector{at(6, 30), at(6, 30)}));
}

TEST(GroupSchedule, ASkippedDueSecondStillFiresOnce)
{
    // CheckSchedule is not called at all at 08:00:00, as when a timer tick comes late. The firing
    // is made up at 08:00:01, but the next one is still due at 09:00:00 and does not shift by a
    // second.
    const std::vector<int> fired = firings(schedule("(08:00:00/01:00:00)"), at(7, 59, 50), at(1, 0, 10), {at(8)});
    EXPECT_EQ(fired, (std::vector{at(8, 0, 1), at(9)}));
}

TEST(GroupSchedule, ArmedAtAFiringSecondItFiresFirstAtTheNextOne)
{
    EXPECT_EQ(firings(schedule("(08:00:00/01:00:00)"), at(9), at(2)), (std::vector{at(10), at(11)}));
    // The last look, a full day after arming, falls on 06:30 again, which gives the single firing.
    EXPECT_EQ(firings(schedule("(06:30:00/00:00:00)"), at(6, 30), kSecondsPerDay), (std::vector{at(6, 30)}));
}

TEST(GroupSchedule, TwentyFourHoursIsMidnight)
{
    EXPECT_EQ(firings(schedule("(24:00:00/00:00:00)"), at(23), at(2)), (std::vector{at(0)}));
    EXPECT_EQ(firings(schedule("(00:00:00/24:00:00)"), at(23), at(2)), (std::vector{at(0)}));
}

TEST(GroupSchedule, ReadsOnlyWholeEntriesWithTimesUpToTwentyFourHours)
{
    EXPECT_EQ(schedule("(09:01:00/00:00:00)(12:00:30/00:15:00)").entries(),
              (QList<ScheduleEntry>{{at(9, 1), 0}, {at(12, 0, 30), at(0, 15)}}));
    EXPECT_TRUE(schedule("").isEmpty());
    // One entry is exactly 19 characters, with two digits in each field. An empty text is accepted
    // above as no schedule, while each text here is refused as a whole.
    const char *refused[] = {
        "(08:00:00/01:00:0",    // 18 characters
        "(08:00:00/01:00:00))", // 20 characters
        "(25:00:00/00:00:00)",  // 90000 s
        "(24:00:01/00:00:00)",
        "(08:00:00/24:00:01)",
        "(08:00:00/01:00:00)(25:00:00/00:00:00)", // one bad entry empties the whole schedule
        "[08:00:00/01:00:00]",
        "(08-00:00/01:00:00)",
        "(08:00:00 01:00:00)",
        "(0x:00:00/01:00:00)",
        "(-1:00:00/01:00:00)",
        "( 8:00:00/01:00:00)",
    };
    for (const char *time : refused)
        EXPECT_FALSE(ReadGroupSchedule(QString::fromLatin1(time)).has_value()) << time;
}

TEST(GroupSchedule, FormatsWhatItReads)
{
    const QList<ScheduleEntry> entries{{0, 0}, {at(6, 30), 0}, {at(8), at(1)}, {at(23, 59, 59), kSecondsPerDay}};
    const QString text = FormatGroupSchedule(entries);
    EXPECT_EQ(text, QStringLiteral("(00:00:00/00:00:00)(06:30:00/00:00:00)(08:00:00/01:00:00)(23:59:59/24:00:00)"));
    EXPECT_EQ(ReadGroupSchedule(text)->entries(), entries);
}

} // namespace
} // namespace qm::dispatcher
