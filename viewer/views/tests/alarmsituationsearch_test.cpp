// The period's situations of one pipe read from sutavar38 rows that the adapter's
// decoders stored and summed into StrAvSit and StrAVPrz: a 64-bit mask read back
// whole, and a computer that calls in, whose runs share one table.
#include "viewer/views/alarmsituationsearch.h"
#include "viewer/views/tests/dailyalarmsupport.h"
#include "viewer/views/tests/worktablerows.h"

#include <QtEndian>

namespace qm::viewer::test {
namespace {

constexpr std::uint32_t kSerial = DailyAlarmViewTest::kSerial;
// A double steps by 1024 near 2^62, so a mask that passed through one would keep bit 62 and lose
// bit 7 (128). This pair of bits shows such a loss.
constexpr qint64 kBits62And7 = (qint64(1) << 62) | (qint64(1) << 7);

qint64 bit(int number)
{
    return qint64(1) << number;
}

class AlarmSituationTables : public DailyAlarmViewTest {
  protected:
    // Sums the pipe's situations of the days; true when it had rows.
    bool sum(const AlarmSitPipe &pipe, const AlarmSitDays &days, DailyAlarmTotals &totals)
    {
        // The summing code supplies the filter, and the fixture's search picks the table by the
        // first day of the period.
        const auto sutavar38 = [&](const SqlFilter &filter) {
            return views->search.liveOrMonth(kSutavar38, filter, days.from);
        };
        return SumAlarmSituations(views->databases.varpel, sutavar38, work(), pipe, days, {texts, true, 0, true},
                                  totals);
    }
    tables::Database work() const { return views->databases.work; }

    const LangTexts texts = InitLanguageTexts(UiLanguage::Russian);
};

TEST_F(AlarmSituationTables, ViewerAlarmSitMaskWithBits62And7IsReadWhole)
{
    writeOmbrel("[groups]\n[qor2]\ntype=mirelda\n");
    putIdent(21, adapter::test::identOf(2, 380, 5));
    // The two pieces fill bytes 0 to 9 and 34 to 45 of the 46, which leaves bytes 10 to 17 free
    // for the 8-byte mask put in next.
    QByteArray record = adapter::test::recordOf(
        46, {{0, "06 0A 18 09 1E 05 0A 2D 05 02"}, {34, "10 00 00 00 00 00 7A 43 00 00 C8 42"}});
    qToLittleEndian(kBits62And7, record.data() + 10);
    ASSERT_EQ(sendPacket('L', 1, 2, record), 0);

    const DayTimes times{QTime(9, 0), QTime(9, 0), QTime(9, 0)};
    const AlarmSitDays days{QDate(2024, 6, 10), QDate(2024, 6, 11), DayEnd::ContractHour, times};
    // The stored row is checked before any summing, so a mask cut on reading fails here and not as
    // a wrong text further down.
    tables::Query rows(base(), QStringLiteral("SELECT * FROM {sutavar38}"));
    rows.open();
    const SumAvSit records = AlarmSitRecords(rows);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.front().AlarmSit, std::uint64_t(kBits62And7));

    DailyAlarmTotals totals;
    EXPECT_TRUE(sum({21, false}, days, totals));
    // Bit 7 has the first line, with the duration and volumes; bit 62 has the second, with an
    // empty duration and volumes of -1.0. Both carry number 0 because they belong to one
    // situation.
    EXPECT_EQ(sqliteRows(work(), "StrAvSit", "AvSit, Dlit, Qsu, Qru, nSitAv"),
              (QStringList{"Не получено значение P|00:00:16|100.0|250.0|0", "Нет связи с УЗС||-1.0|-1.0|0"}));
    EXPECT_EQ(sqliteRows(work(), "StrAVPrz", "nPrz, AvPrz"), QStringList{"8|Не получено значение P"});
}

// Run 1 and run 2 of one computer: each run's situations are its own, with the
// days ending at the contract hour (the daily views) or at the day end (the hourly
// views).
TEST_F(AlarmSituationTables, ViewerAlarmSitOfAComputerThatCallsInAreThoseOfItsRun)
{
    writeOmbrel("[qor512034]\nIPServ=1\nnrun=2\n");
    const QDateTime morning(QDate(2025, 6, 14), QTime(10, 37));
    const QDateTime nextDay(QDate(2025, 6, 15), QTime(11, 0));
    // The numbers after the mask come back below as Qru, Qsu, the count and the seconds: 250, 100,
    // 2 and 16. Run 2 has a bit of its own, so its row would be recognised by its text.
    for (const QByteArray &summary :
         {networkSummary(1, morning, bit(30), 250, 100, 2, 16), networkSummary(2, morning, bit(31), 50, 40, 1, 30),
          networkSummary(1, nextDay, bit(40), 20, 10, 1, 60)})
        ASSERT_EQ(sendNetworkPacket(kSerial, summary), 0);

    // The period's last day is cut at 10:00 or at 12:00, and run 1's second situation starts that
    // day at 11:00. The first case leaves it out; the second counts it, and the totals become 16 +
    // 60 = 76 s, 100 + 10 = 110 and 250 + 20 = 270.
    const struct {
        DayEnd end;
        // The last column is 1 for a situation of a single record even when that record's count is
        // 2; the sign row shows the 2.
        QStringList situations;
        QStringList signs;
        DailyAlarmTotals totals;
    } cases[] = {
        {DayEnd::ContractHour,
         {"2025-06-14 10:37:00.000|Р > Pmax|00:00:16|100.0|250.0|0|1"},
         {"11|Р > Pmax|00:00:16|100.0|250.0|2"},
         {16, 100, 250, 100, 250}},
        {DayEnd::DayEndTime,
         {"2025-06-14 10:37:00.000|Р > Pmax|00:00:16|100.0|250.0|0|1",
          "2025-06-15 11:00:00.000|dP/P > dP/Pmaxмви|00:01:00|10.0|20.0|1|1"},
         {"11|Р > Pmax|00:00:16|100.0|250.0|2", "22|Прочие|00:01:00|10.0|20.0|1"},
         {76, 110, 270, 110, 270}},
    };
    const DayTimes times{QTime(10, 0), QTime(12, 0), QTime(10, 0)};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.end));
        DailyAlarmTotals totals;
        const AlarmSitDays days{QDate(2025, 6, 14), QDate(2025, 6, 15), c.end, times};
        // The pipe number is the serial times ten plus the run, so this asks for run 1.
        EXPECT_TRUE(sum({int(kSerial) * 10 + 1, true}, days, totals));
        EXPECT_EQ(sqliteRows(work(), "StrAvSit", "Dat, AvSit, Dlit, Qsu, Qru, nSitAv, nSit"), c.situations);
        EXPECT_EQ(sqliteRows(work(), "StrAVPrz", "nPrz, AvPrz, Dlit, Qsu, Qru, nSit"), c.signs);
        EXPECT_DOUBLE_EQ(totals.AlarmSitDurationSum, c.totals.AlarmSitDurationSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSitVolStdSum, c.totals.AlarmSitVolStdSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSitVolWorkSum, c.totals.AlarmSitVolWorkSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSignVolStdSum, c.totals.AlarmSignVolStdSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSignVolWorkSum, c.totals.AlarmSignVolWorkSum);
    }
}

TEST_F(AlarmSituationTables, ViewerAlarmSitWithoutTheTableLeavesEmptyTables)
{
    // The totals start at 1 so that the zeros below can only come from the call.
    DailyAlarmTotals totals{1, 1, 1, 1, 1};
    const AlarmSitDays days{QDate(2025, 6, 14), QDate(2025, 6, 15), DayEnd::ContractHour, {}};
    EXPECT_FALSE(sum({21, false}, days, totals));
    EXPECT_TRUE(sqliteRows(work(), "StrAvSit", "AvSit").isEmpty());
    EXPECT_TRUE(sqliteRows(work(), "StrAVPrz", "AvPrz").isEmpty());
    EXPECT_EQ(totals.AlarmSitVolStdSum + totals.AlarmSignVolStdSum + totals.AlarmSitDurationSum, 0);
}

} // namespace
} // namespace qm::viewer::test
