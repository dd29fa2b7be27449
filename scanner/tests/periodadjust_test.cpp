#include "scanner/frames/frames.h"

#include "scanner/channel/channel.h"
#include "scannerfixture.h"

namespace qm::scanner {
namespace {

// Periods as the device can still hold them, seen at a fixed local time.
class PeriodAdjust : public testing::ScannerHome {
protected:
    void SetUp() override
    {
        ScannerHome::SetUp();
        writeIni(QStringLiteral("[qor5]\nconnect=DIRECT\nbaudRate=9600\n"));
        setNow(QDateTime(QDate(2024, 5, 15), QTime(10, 30, 20)));
        channel = makeChannel();
        ASSERT_TRUE(channel->ReadComputerSettings(5));
        ComputerSettings &s = channel->settings();
        s.family = DeviceFamily{};
        s.facts = DeviceFacts{};
        DeviceDates &dates = s.facts.dates;
        dates.configuration = {2020, 1, 1, 9};
        dates.sutkiBase = 4;
        dates.hourBase = 4;
        dates.mesBase = 1;
        s.facts.board = 1;
    }
    void setNow(const QDateTime &now)
    {
        environment->clock = [now] { return now; };
    }
    // The period after adjusting a request of `letter` that begins at `begin`.
    RequestPeriod adjusted(char letter, bool writeToDatabase, const RequestPeriod &period)
    {
        channel->SetRequest(1, letter, writeToDatabase, period);
        AdjustRequestPeriod(*channel);
        return channel->period();
    }
    static RequestPeriod beginning(int year, int month, int day, int hour)
    {
        return RequestPeriod{0, 0, month, day, year - 2000, hour, 5, 14, 24, 0, 0};
    }
    static std::array<int, 6> beginOf(const RequestPeriod &p)
    {
        return {p.beginYear + 2000, p.beginMonth, p.beginDay, p.beginHour, p.beginMinute, p.beginSecond};
    }

    std::unique_ptr<CChannel> channel;
};

TEST_F(PeriodAdjust, ViewOnlyReadEndsNowAndSpansTwoMonths)
{
    channel->settings().facts.eeprom = true;
    channel->settings().facts.dates.baseDepthIs2 = true;
    const RequestPeriod period = adjusted('d', false, RequestPeriod{0, 0, 1, 1, 24, 0, 6, 30, 24, 23, 0});
    EXPECT_EQ((std::array{period.endYear, period.endMonth, period.endDay, period.endHour}),
              (std::array{24, 5, 15, 10}));
    EXPECT_EQ(beginOf(period), (std::array{2024, 3, 15, 10, 0, 0}));
}

TEST_F(PeriodAdjust, ReadIntoTheDatabaseKeepsItsEnd)
{
    channel->settings().facts.dates.baseDepthIs2 = true;
    const RequestPeriod period = adjusted('d', true, RequestPeriod{0, 0, 1, 1, 24, 0, 6, 30, 24, 23, 0});
    EXPECT_EQ(period, (RequestPeriod{0, 0, 1, 1, 24, 0, 6, 30, 24, 23, 0}));
}

TEST_F(PeriodAdjust, BeginMovesUpToTheArchiveDepth)
{
    // Four months back from now, two hours on: 2024-01-15 12:30:20.
    EXPECT_EQ(beginOf(adjusted('d', true, beginning(2023, 6, 1, 0))), (std::array{2024, 1, 15, 12, 30, 20}));
    // Platforms 18..20 count the depth in years.
    channel->settings().facts.board = 19;
    channel->settings().facts.dates.sutkiBase = 1;
    EXPECT_EQ(beginOf(adjusted('L', true, beginning(2020, 6, 1, 0))), (std::array{2023, 5, 15, 12, 30, 20}));
    // A begin inside the archive stays.
    EXPECT_EQ(beginOf(adjusted('d', true, beginning(2024, 4, 1, 0))), (std::array{2024, 4, 1, 0, 0, 0}));
}

TEST_F(PeriodAdjust, ConfigurationDateWinsWhenItIsLatest)
{
    channel->settings().facts.dates.configuration = {2024, 3, 10, 9};
    EXPECT_EQ(beginOf(adjusted('d', true, beginning(2023, 6, 1, 0))), (std::array{2024, 3, 10, 9, 0, 0}));
}

TEST_F(PeriodAdjust, FieldsOutOfRangeCarryOverAsInTheCalendar)
{
    // 31 May less three months is 31 February, that is 2 March; 23 h + 2 is 1 h next day.
    setNow(QDateTime(QDate(2024, 5, 31), QTime(23, 10, 0)));
    channel->settings().facts.dates.hourBase = 3;
    EXPECT_EQ(beginOf(adjusted('h', true, beginning(2020, 1, 1, 0))), (std::array{2024, 3, 3, 1, 10, 0}));
}

TEST_F(PeriodAdjust, FromFirmware35TheArchiveBeginCounts)
{
    DeviceFacts &facts = channel->settings().facts;
    facts.firmware = 40;
    facts.dates.hourlyBegin = {2024, 2, 1, 6};
    facts.dates.monthlyBegin = {2024, 3, 0, 0};
    // Begin before the archive begin, which is later than the depth limit.
    EXPECT_EQ(beginOf(adjusted('r', true, beginning(2023, 6, 1, 0))), (std::array{2024, 2, 1, 6, 0, 0}));
    // The monthly archive counts from the last day of the month before its first.
    EXPECT_EQ(beginOf(adjusted('p', true, beginning(2020, 1, 1, 0))), (std::array{2024, 2, 29, 6, 0, 0}));
    // Other letters keep their begin.
    EXPECT_EQ(beginOf(adjusted('a', true, beginning(2020, 1, 1, 0))), (std::array{2020, 1, 1, 0, 0, 0}));
    // An archive begin before the configuration date gives the configuration date.
    facts.dates.configuration = {2024, 2, 20, 9};
    EXPECT_EQ(beginOf(adjusted('r', true, beginning(2024, 4, 1, 0))), (std::array{2024, 2, 20, 9, 0, 0}));
}

TEST_F(PeriodAdjust, TarvenixFamilyKeepsItsBegin)
{
    channel->settings().family.tarvenix = true;
    EXPECT_EQ(beginOf(adjusted('d', true, beginning(2020, 1, 1, 0))), (std::array{2020, 1, 1, 0, 0, 0}));
}

} // namespace
} // namespace qm::scanner
