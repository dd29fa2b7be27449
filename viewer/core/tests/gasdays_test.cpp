// What a total built from hours lacks: the holes of a gas day, up to the last whole
// hour, and the days of a period without a row; and the list's texts that an export
// writes as numbers.
#include "testsupport/regionalformats.h"
#include "viewer/core/gasdays.h"
#include "viewer/core/listexport.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Checks the arithmetic of gas days, which begin at a set hour instead of midnight: where a day
// starts and ends, which parts of it no record covers, and which days of a period have no row. A
// second part turns list texts into numbers with their decimals and mark. The tests call free
// functions and compare results; at() gives them moments in December 2024, with the seconds at
// zero.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 12, day), QTime(hour, minute));
}

TEST(ViewerGasDays, TheHolesOfADayUpToTheLastWholeHour)
{
    const TimeSpan day = gasDaySpan(QDate(2024, 12, 12), QTime(10, 0), QTime(10, 0));
    // Each case below measures against this span, so the test stops if it is wrong.
    ASSERT_EQ(day, (TimeSpan{at(12, 10), at(13, 10)}));
    EXPECT_EQ(gasDayOf(at(13, 9, 59), QTime(10, 0)), QDate(2024, 12, 12));
    // The end does not belong to the day: 10:00 on the 13th already opens the next one.
    EXPECT_EQ(gasDayOf(at(13, 10), QTime(10, 0)), QDate(2024, 12, 13));
    EXPECT_EQ(lastWholeHour(at(13, 9, 59)), at(13, 9));
    // Holes are sought no later than until: with records from 10 to 14 and until at 18, the hole
    // is 14 to 18, and not up to 10 the next morning. Records that end a second before the next
    // begins leave no hole.
    const struct {
        const char *what;
        std::vector<TimeSpan> covered;
        QDateTime until;
        std::vector<TimeSpan> holes;
    } cases[] = {
        {"nothing", {}, at(20, 0), {day}},
        {"every hour", {{at(12, 10), at(13, 10)}}, at(20, 0), {}},
        {"the next calendar day's morning alone", {{at(13, 0), at(13, 10)}}, at(20, 0), {{at(12, 10), at(13, 0)}}},
        {"one hour in the middle", {{at(12, 10), at(12, 20)}, {at(12, 21), at(13, 10)}}, at(20, 0),
         {{at(12, 20), at(12, 21)}}},
        {"operative records a second apart", {{at(12, 10), at(12, 22).addSecs(-1)}, {at(12, 22), at(13, 10)}}, at(20, 0),
         {}},
        {"the day still running", {{at(12, 10), at(12, 14)}}, at(12, 18), {{at(12, 14), at(12, 18)}}},
        {"the day not yet begun", {}, at(12, 9), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uncoveredSpans(day, c.covered, c.until), c.holes) << c.what;
    // Only times are written, in the order given, and midnight reads 00:00.
    EXPECT_EQ(holesText({{at(12, 10), at(13, 0)}, {at(12, 20), at(12, 21)}}), QStringLiteral("10:00–00:00, 20:00–21:00"));
}

TEST(ViewerGasDays, TheDaysOfAPeriodWithoutARowAsFarAsTheyHaveBegun)
{
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    const std::vector<QDate> present{QDate(2024, 12, 2), QDate(2024, 12, 3), QDate(2024, 12, 5)};
    // At 10:30 on the 8th that day has begun, but its first hour lasts until 11:00, so the last
    // run ends on the 7th. Neighbouring days join into one run, as the 6th and 7th do.
    const std::vector<DayRun> missing =
        missingDays(QDate(2024, 12, 1), QDate(2024, 12, 31), present, QTime(10, 0), at(8, 10, 30));
    EXPECT_EQ(missing, (std::vector<DayRun>{{QDate(2024, 12, 1), QDate(2024, 12, 1)},
                                            {QDate(2024, 12, 4), QDate(2024, 12, 4)},
                                            {QDate(2024, 12, 6), QDate(2024, 12, 7)}}))
        << "the 8th's first hour has not ended";
    EXPECT_EQ(dayRunsText(missing), QStringLiteral("01.12, 04.12, 06.12–07.12"));
}

TEST(ViewerListNumbers, ANumberOfTheListWithItsDecimalsAndMark)
{
    // The decimals are counted as written, so "0,5000" keeps 4 although its value is 0.5. A text
    // with the other separator, or with two of them like a date, is no number. The values chosen
    // are exact in binary, so they can be compared for equality.
    const struct {
        const char *text;
        QChar separator;
        std::optional<ListNumber> number;
    } cases[] = {
        {"  0,5000", u',', ListNumber{0.5, 4, {}}},
        {"4,375*", u',', ListNumber{4.375, 3, QStringLiteral("*")}},
        {" -2,50* ", u',', ListNumber{-2.5, 2, QStringLiteral("*")}},
        {"12", u',', ListNumber{12, 0, {}}},
        {"4.375", u'.', ListNumber{4.375, 3, {}}},
        {"4.375", u',', std::nullopt},
        {"13.12.2024", u'.', std::nullopt},
        {"10:00", u',', std::nullopt},
        {"-------", u',', std::nullopt},
        {"-", u',', std::nullopt},
        {"", u',', std::nullopt},
        {"нет данных", u',', std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listNumber(QString::fromUtf8(c.text), c.separator), c.number) << c.text;
}

} // namespace
} // namespace qm::viewer
