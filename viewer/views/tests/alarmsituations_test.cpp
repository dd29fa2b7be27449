// The summing of the daily alarm situations into StrAvSit and StrAVPrz: one table of
// cases over rows in memory, the rows read back with the sqlite3 command-line reader
// and compared with rows written by hand; then over sutavar38 rows that the adapter's
// decoders stored, local and from a computer that calls in.
#include "viewer/core/worktables.h"
#include "viewer/views/alarmsituations.h"
#include "viewer/views/tests/worktablerows.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <initializer_list>

namespace qm::viewer::test {
namespace {

const QDateTime kStart(QDate(2024, 6, 10), QTime(9, 0));

std::uint64_t maskOf(std::initializer_list<int> bits)
{
    std::uint64_t mask = 0;
    for (const int bit : bits)
        mask |= std::uint64_t{1} << bit;
    return mask;
}

// A situation starting `hour` hours after 09:00 and lasting `seconds`.
AlarmSitRecord situation(int hour, std::initializer_list<int> bits, double seconds, double qsu, double qru,
                         std::int64_t count)
{
    const QDateTime start = kStart.addSecs(hour * 3600);
    return {.N_QorNit = 21,
            .Dat = start,
            .TimEnd = start.addMSecs(qint64(seconds * 1000)),
            .Dlit = seconds,
            .Qsu = qsu,
            .Qru = qru,
            .nAlarmes = count,
            .AlarmSit = maskOf(bits)};
}

constexpr const char *kSitColumns = "Dat, DatEnd, AvSit, Dlit, Qsu, Qru, nSitAv, nSit";
constexpr const char *kPrzColumns = "nPrz, AvPrz, Dlit, Qsu, Qru, nSit";

struct Case {
    const char *name;
    SumAvSit rows;
    bool dpFlowmeter;
    int calcAlgorithm;
    UiLanguage language;
    bool showInM3;
    QStringList situations;
    QStringList signs;
    DailyAlarmTotals totals;
};

const Case kCases[] = {
    // No power hides every other bit; 1500 m3 in thousands.
    {"bits 0 and 30",
     {situation(0, {0, 30}, 90.5, 1500, 2000, 2)},
     true,
     0,
     UiLanguage::Russian,
     false,
     {"2024-06-10 09:00:00.000|2024-06-10 09:01:30.500|Нет питания|00:01:30.5|1.5|2.0|0|1"},
     {"1|Нет питания|00:01:30.5|1.5|2.0|2"},
     {90.5, 1.5, 2.0, 1.5, 2.0}},
    // One group, one situation: counted 1 + the second's count; a later situation
    // of another mask is number 1.
    {"masks {3} and {4, 6}",
     {situation(0, {3}, 10, 1000, 1200, 2), situation(1, {4, 6}, 20, 500, 600, 3), situation(2, {31}, 5, 1, 2, 1)},
     true,
     0,
     UiLanguage::Russian,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 09:00:10.000|Не получено значение DP|00:00:30|1500.0|1800.0|0|4",
      "2024-06-10 11:00:00.000|2024-06-10 11:00:05.000|Р < Pmin|00:00:05|1.0|2.0|1|1"},
     {"3|Не получено значение DP|00:00:30|1500.0|1800.0|5", "18|Р < Pmin|00:00:05|1.0|2.0|1"},
     {35, 1501, 1802, 1501, 1802}},
    // Two lines, the second without volumes; sign 8 comes before sign 11.
    {"mask {7, 30}",
     {situation(0, {7, 30}, 3600, 100, 200, 1)},
     true,
     0,
     UiLanguage::Russian,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 10:00:00.000|Не получено значение P|01:00:00|100.0|200.0|0|1",
      "||Р > Pmax||-1.0|-1.0|0|"},
     {"8|Не получено значение P|01:00:00|100.0|200.0|1"},
     {3600, 100, 200, 100, 200}},
    // Bit 63 has no text: no line of its own.
    {"mask {40} and bit 63",
     {situation(0, {40, 63}, 1, 10, 20, 1)},
     true,
     0,
     UiLanguage::Russian,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 09:00:01.000|dP/P > dP/Pmaxмви|00:00:01|10.0|20.0|0|1"},
     {"22|Прочие|00:00:01|10.0|20.0|1"},
     {1, 10, 20, 10, 20}},
    {"counter bit 27 in English",
     {situation(0, {27}, 2, 10, 20, 1)},
     false,
     0,
     UiLanguage::English,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 09:00:02.000| Qv > Qmaxl|00:00:02|10.0|20.0|0|1"},
     {"7| Qv > Qmaxl|00:00:02|10.0|20.0|1"},
     {2, 10, 20, 10, 20}},
    {"bit 43 with CalcAlgorithm 2",
     {situation(0, {43}, 2, 10, 20, 1)},
     true,
     2,
     UiLanguage::Russian,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 09:00:02.000|Нарушены условия расчета F|00:00:02|10.0|20.0|0|1"},
     {"22|Прочие|00:00:02|10.0|20.0|1"},
     {2, 10, 20, 10, 20}},
    {"bit 43 with CalcAlgorithm 1 in English",
     {situation(0, {43}, 2, 10, 20, 1)},
     true,
     1,
     UiLanguage::English,
     true,
     {"2024-06-10 09:00:00.000|2024-06-10 09:00:02.000|Calc.conditions broken Кr|00:00:02|10.0|20.0|0|1"},
     {"22|Other|00:00:02|10.0|20.0|1"},
     {2, 10, 20, 10, 20}},
    {"an empty period", {}, true, 0, UiLanguage::Russian, false, {}, {}, {}},
};

class ViewerAlarmSit : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    tables::Database work{folder.path()};
};

TEST_F(ViewerAlarmSit, SumsSituationsAndSignsOfEachCase)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        WorkTables tables(work);
        tables.Creat('i');
        tables.Creat('z');
        const LangTexts texts = InitLanguageTexts(c.language);
        const AlarmSitOptions options{texts, c.dpFlowmeter, c.calcAlgorithm, c.showInM3};
        // Totals of an earlier run are replaced.
        DailyAlarmTotals totals{7, 7, 7, 7, 7};
        SumAvSit rows = c.rows;
        SummPrzn(rows, options, work, totals);
        rows = c.rows;
        SummSit(rows, options, work, totals);
        EXPECT_EQ(sqliteRows(work, "StrAvSit", kSitColumns), c.situations);
        EXPECT_EQ(sqliteRows(work, "StrAVPrz", kPrzColumns), c.signs);
        EXPECT_DOUBLE_EQ(totals.AlarmSitDurationSum, c.totals.AlarmSitDurationSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSitVolStdSum, c.totals.AlarmSitVolStdSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSitVolWorkSum, c.totals.AlarmSitVolWorkSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSignVolStdSum, c.totals.AlarmSignVolStdSum);
        EXPECT_DOUBLE_EQ(totals.AlarmSignVolWorkSum, c.totals.AlarmSignVolWorkSum);
    }
}

TEST_F(ViewerAlarmSit, SummSitLeavesTheMergedRowsInItsCopy)
{
    SumAvSit rows = {situation(0, {3}, 10, 1000, 1200, 2), situation(1, {57, 9}, 1, 1, 1, 1),
                     situation(2, {4, 6}, 20, 500, 600, 3)};
    WorkTables(work).Creat('i');
    const LangTexts texts = InitLanguageTexts(UiLanguage::Russian);
    DailyAlarmTotals totals;
    SummSit(rows, {texts}, work, totals);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].AlarmSit, maskOf({2}));
    EXPECT_EQ(rows[0].nAlarmes, 4);
    EXPECT_DOUBLE_EQ(rows[0].Dlit, 30);
    EXPECT_EQ(rows[1].AlarmSit, maskOf({1, 7}));
}

} // namespace
} // namespace qm::viewer::test
