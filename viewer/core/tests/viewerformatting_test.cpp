// The viewer's number, date and duration texts.
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::viewer {
namespace {

class ViewerFormatting : public ::testing::Test {
  protected:
    void SetUp() override { format::setDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { format::setDecimalSeparator({}); }
};

TEST_F(ViewerFormatting, ByMagnitudeTheValueItselfChoosesTheDecimals)
{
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
        {-0.0004, "-0.0"},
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
    EXPECT_EQ(SecondsToHms(25 * 3600 + 60 + 1), "25:01:01");
    EXPECT_EQ(SecondsToHms(0), "00:00:00");
    EXPECT_EQ(SecondsToHmsHalf(3725.49), "01:02:05.5");
    EXPECT_EQ(SecondsToHmsHalf(3725.48), "01:02:05");
    EXPECT_EQ(SecondsToHmsHalf(59.9999), "00:00:59.5") << "seconds are truncated, not rounded";
    EXPECT_EQ(SecondsToHmsHalf(std::numeric_limits<double>::quiet_NaN()), "00:00:00");
    EXPECT_EQ(SecondsToHmsHalf(1e12), "00:00:00");
}

TEST_F(ViewerFormatting, DatesAndTimesWithDotsAndColonsAndTruncatedSeconds)
{
    const QDateTime moment(QDate(2012, 3, 5), QTime(8, 5, 9, 999));
    EXPECT_EQ(FormatDateTimeDots(moment), "05.03.2012 08:05:09");
    EXPECT_EQ(FormatDateDots(QDate(987, 12, 31)), "31.12.0987");
    EXPECT_EQ(FormatTimeColons(QTime(23, 59, 59, 999)), "23:59:59");
}

} // namespace
} // namespace qm::viewer
