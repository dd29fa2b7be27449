// The viewer's number, date and duration texts, its letter conversions and the
// name of the computer.
#include "platform/codepage/codepage.h"
#include "platform/format/regional.h"
#include "viewer/core/computername.h"
#include "viewer/core/formatting.h"
#include "viewer/core/textconversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::viewer {
namespace {

// Pins the exact texts the viewer shows for numbers, durations, dates and times, along with byte
// conversions between two Cyrillic code pages and the fallback for the computer name. Several
// formatters read regional settings kept outside the fixture, so a test sets what it relies on and
// puts it back. The fixture does this for the decimal separator; the test of regional date and
// time orders resets its own formats.
class ViewerFormatting : public ::testing::Test {
  protected:
    void SetUp() override { format::setDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { format::setDecimalSeparator({}); }
};

TEST_F(ViewerFormatting, ByMagnitudeTheValueItselfChoosesTheDecimals)
{
    // Smaller values get more decimals: five for 0.05, four from 0.1, three at 999.5, two from
    // 1000, none at 12345678. The sign counts too, so -3 gets one decimal like 0, and -0.0004
    // rounds to zero without a minus sign.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0.05, "0.05000"},
        {0.1, "0.1000"},
        {999.5, "999.500"},
        {1000, "1000.00"},
        {-3, "-3.0"},
        {0, "0.0"},
        {-0.0004, "0.0"},
        {0.00005, "0.00005000"},
        {12345678, "12345678"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatByMagnitude(c.value), QString::fromLatin1(c.text)) << c.value;
    format::setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatByMagnitude(0.05), "0,05000");
}

TEST_F(ViewerFormatting, DurationsInHoursMinutesAndSeconds)
{
    // 90061 seconds: the hours run past 24 instead of wrapping into days.
    EXPECT_EQ(SecondsToHms(25 * 3600 + 60 + 1), "25:01:01");
    EXPECT_EQ(SecondsToHms(0), "00:00:00");
    // The half second shows at a fraction of .49 but not at .48, so a reading just short of .5
    // still counts as a half.
    EXPECT_EQ(SecondsToHmsHalf(3725.49), "01:02:05.5");
    EXPECT_EQ(SecondsToHmsHalf(3725.48), "01:02:05");
    EXPECT_EQ(SecondsToHmsHalf(59.9999), "00:00:59.5") << "seconds are truncated, not rounded";
    EXPECT_EQ(SecondsToHms(3725.9), "01:02:05") << "a float counter's seconds are truncated";
    // 596523 hours take 2147482800 seconds, and the remaining 847 are 14:07. One second more,
    // 2147483648, gives a dash in the loop below.
    EXPECT_EQ(SecondsToHms(2147483647.9), "596523:14:07") << "the last second 32 bits hold";
    for (const double implausible : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(), 2147483648.0, 1e12, 1e30, -1e30}) {
        EXPECT_EQ(SecondsToHms(implausible), "-") << implausible;
        EXPECT_EQ(SecondsToHmsHalf(implausible), "-") << implausible;
    }
}

TEST_F(ViewerFormatting, WholeNumbersAndThoseNoneHolds)
{
    EXPECT_EQ(WholeNumberText(0), "0") << "a count of nothing is a value";
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal
    // before the minus applies.
    EXPECT_EQ(WholeNumberText(-9223372036854775807LL - 1), "-9223372036854775808");
    EXPECT_EQ(WholeNumberText(std::nullopt), "-");
}

TEST_F(ViewerFormatting, DatesAndTimesWithDotsAndColonsAndTruncatedSeconds)
{
    const QDateTime moment(QDate(2012, 3, 5), QTime(8, 5, 9, 999));
    EXPECT_EQ(FormatDateTimeDots(moment), "05.03.2012 08:05:09");
    EXPECT_EQ(FormatDateDots(QDate(987, 12, 31)), "31.12.0987");
    EXPECT_EQ(FormatTimeColons(QTime(23, 59, 59, 999)), "23:59:59");
    EXPECT_EQ(FormatHourMinuteColons(QTime(8, 5, 59)), "08:05");
    EXPECT_EQ(FormatHourMinuteColons(QTime(0, 0)), "00:00");
    EXPECT_EQ(FormatHourMinuteColons(QTime(23, 59)), "23:59");
    // An invalid QTime returns -1 for both hour and minute.
    EXPECT_EQ(FormatHourMinuteColons(QTime()), "-01:-01") << "as the formatter writes an invalid time";
}

TEST_F(ViewerFormatting, DayAndMonthAndHoursAndMinutesInTheRegionalOrder)
{
    // The year and the seconds drop out with their separators, while the order, the padding and
    // the AM/PM mark of the regional format stay.
    const struct {
        const char *dateFormat, *timeFormat, *dayMonth, *hourMinute;
    } cases[] = {
        {"dd.MM.yyyy", "HH:mm:ss", "05.03", "08:05"},
        {"M/d/yy", "h:mm:ss AP", "3/5", "8:05 AM"},
        {"yyyy-MM-dd", "HH.mm.ss.zzz", "03-05", "08.05"},
    };
    for (const auto &c : cases) {
        format::setShortDateFormat(QLatin1String(c.dateFormat));
        format::setLongTimeFormat(QLatin1String(c.timeFormat));
        EXPECT_EQ(DayMonthText(QDate(2012, 3, 5)), QLatin1String(c.dayMonth)) << c.dateFormat;
        EXPECT_EQ(HourMinuteText(QTime(8, 5, 9)), QLatin1String(c.hourMinute)) << c.timeFormat;
    }
    // TearDown resets the decimal separator alone, so these two formats must be cleared here or
    // they would reach later tests.
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
}

TEST_F(ViewerFormatting, LettersBetweenCodePages866And1251)
{
    // An int counter, since a char could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char win = DosToWinChar(byte);
        const char dos = WinToDosChar(byte);
        if (b == 0) {
            EXPECT_EQ(win, ' ');
            EXPECT_EQ(dos, ' ');
        } else if ((b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF)) {
            // The 64 letters of 866 lie in two ranges and map onto 0xC0 to 0xFF of 1251, so 0x80
            // becomes 0xC0. Comparing through Unicode checks that the letter itself is the same.
            EXPECT_EQ(codepage::cp1251ToChar(static_cast<unsigned char>(win)),
                      codepage::cp866ToChar(static_cast<unsigned char>(b)))
                << b;
            EXPECT_EQ(WinToDosChar(win), byte) << b << " round trip";
        } else {
            EXPECT_EQ(win, byte) << b;
        }
        if (b >= 0xC0) {
            EXPECT_EQ(DosToWinChar(dos), byte) << b << " round trip from 1251";
        } else if (b != 0) {
            EXPECT_EQ(dos, byte) << b;
        }
    }
    EXPECT_EQ(DosToWinChar(static_cast<char>(0xF1)), static_cast<char>(0xF1)) << "ё of 866 stays";
}

TEST_F(ViewerFormatting, BlanksToZerosAndSlashesToDots)
{
    // Leading blanks turn into zeros, but the blank after the 5 stays.
    EXPECT_EQ(BlanksToZeros(QStringLiteral("  5 3")), "005 3");
    EXPECT_EQ(BlanksToZeros(QStringLiteral("   ")), "000");
    EXPECT_EQ(SlashesToDots(QStringLiteral("(DAT >='01/03/2012')")), "(DAT >='01.03.2012')");
}

TEST_F(ViewerFormatting, TheComputerNameIsTheHostNameOrComp1)
{
    EXPECT_EQ(LocalComputerName([] { return std::optional<QString>(); }), "Comp1");
    EXPECT_EQ(LocalComputerName([] { return std::optional<QString>(QString()); }), "Comp1");
    EXPECT_EQ(LocalComputerName([] { return std::optional<QString>(QStringLiteral("dispatch-2")); }), "dispatch-2");
    const std::optional<QString> host = systemHostName();
    // Stops the test before an absent name is dereferenced; an empty one is allowed and expects
    // the fallback.
    ASSERT_TRUE(host);
    EXPECT_EQ(LocalComputerName(), host->isEmpty() ? QStringLiteral("Comp1") : *host);
}

} // namespace
} // namespace qm::viewer
