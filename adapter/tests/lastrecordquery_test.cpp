// The last-record query through the message layer: the last stored time of each
// letter as Calendar31Seconds, the start of an empty archive, the archive index of
// daily alarm summaries, the markers, and the table it makes as it answers.
#include "adapter/tests/intakesupport.h"
#include "common/timecodes.h"

#include <limits>

namespace qm::adapter::test {
namespace {

// Each month counts as 31 days from the start of 2000: 24 * 372 + 31 + 28 = 8987 days, times
// 86400, plus 32400 seconds for 09:00, gives 776509200.
constexpr std::int32_t k20240229At0900 = 776509200;

// The encoded value is dereferenced unchecked, so the date must be one that encode accepts.
std::int32_t seconds(QDate date, QTime time = QTime(0, 0))
{
    return *Calendar31Seconds::encode(QDateTime(date, time));
}

class LastRecord : public IntakeTest {
  protected:
    // Makes pipe 51, which is number 5, run 1 in the queries and section [qor5] in ombrel.ini. An
    // earlier ident row of the pipe is replaced.
    void pipe(int family, QTime contractHour = QTime(9, 0)) const
    {
        putIdent(51, {{QStringLiteral("TypeTV"), family}, {QStringLiteral("KontrH"), contractHour}});
    }
};

// Each table gets an older row, the expected last row and a later row of another pipe, so an
// answer that took the first row or ignored the pipe key would differ.
TEST_F(LastRecord, AnswersTheLastStoredTimeOfEachLetter)
{
    EXPECT_EQ(Calendar31Seconds::decode(k20240229At0900), QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
    writeOmbrel("[qor5]\ntype=tarvenix\n");
    pipe(0);
    // Letters are case-sensitive: D reads days23 and d reads sutki. L must stay last, because the
    // status checks after the loop expect the text of the final query.
    const struct {
        char letter;
        const char *table;
    } letters[] = {{'A', "diag23"}, {'D', "days23"},   {'F', "gasfxp"}, {'H', "houp23"},
                   {'M', "mgnv23"}, {'Q', "calibr23"}, {'U', "audi23"}, {'a', "avar"},
                   {'b', "bezop"},  {'h', "hour1"},    {'k', "cykl"},   {'p', "month"},
                   {'r', "rour"},   {'u', "vmesh"},    {'d', "sutki"},  {'L', "sutavarCS"}};
    const QDateTime last(QDate(2024, 2, 29), QTime(9, 0));
    for (const auto &[letter, table] : letters) {
        SCOPED_TRACE(std::string(1, letter));
        const QString name = QLatin1StringView(table);
        putRow(name, {{QStringLiteral("N_QorNit"), 51}, {QStringLiteral("Dat"), last.addDays(-3)}});
        // For this letter the end of the record counts: Dat is a day earlier, and the expected
        // answer is in Dat_End.
        if (letter == 'k')
            putRow(name, {{QStringLiteral("N_QorNit"), 51},
                          {QStringLiteral("Dat"), last.addDays(-1)},
                          {QStringLiteral("Dat_End"), last}});
        else
            putRow(name, {{QStringLiteral("N_QorNit"), 51}, {QStringLiteral("Dat"), last}});
        // Pipe 61 is five days ahead and must not show in the answer for pipe 51.
        putRow(name, {{QStringLiteral("N_QorNit"), 61}, {QStringLiteral("Dat"), last.addDays(5)}});
        EXPECT_EQ(query(letter, 1, 5), k20240229At0900);
    }
    EXPECT_TRUE(adapter->status().keyText().startsWith(QStringLiteral("5  1 L ")));
    EXPECT_TRUE(adapter->status().keyText().endsWith(QStringLiteral(" 09:00:00")));
    EXPECT_EQ(adapter->status().title(), adapter->status().keyText());
}

TEST_F(LastRecord, AnEmptyTableAnswersWhereReadingStartsAndIsMade)
{
    // With a cfg date the start is the day before it: 10 March 2015 gives 9 March. The BaseDepth
    // cases give the first of a month instead, with MonthBase counted from 0; without YearBase it
    // is the month of the fixed clock, June 2025.
    const struct {
        const char *section;
        int family;
        QDate start;
    } cases[] = {
        {"cfg_year=15\ncfg_month=3\ncfg_day=10\n", 0, {2015, 3, 9}},
        {"cfg_year=2015\ncfg_mont=3\ncfg_day=10\n", 0, {2015, 3, 9}}, // full year, older month key
        // A daily row of firmware 38 and above starts at the contract hour (10:00).
        {"cfg_year=15\ncfg_month=3\ncfg_day=10\nnVersPO=40\n", 2, {2015, 3, 8}},
        {"BaseDepth=2\nYearBase=16\nMonthBase=0\n", 0, {2016, 1, 1}},
        {"BaseDepth=2\n", 0, {2025, 6, 1}},
        {"cfg_year=30\ncfg_month=3\ncfg_day=10\n", 0, {2025, 3, 9}}, // not after this year
        {"", 0, {2000, 12, 31}},                                     // the adapter's defaults: 2001-01-01
        // A month outside 1..12 is January; a day outside 1..31 is today's (the 15th).
        {"cfg_year=15\ncfg_month=13\ncfg_day=10\n", 0, {2015, 1, 9}},
        {"cfg_year=15\ncfg_month=0\ncfg_day=31\n", 0, {2015, 1, 30}},
        {"cfg_year=15\ncfg_month=3\ncfg_day=0\n", 0, {2015, 3, 14}},
        {"cfg_year=15\ncfg_month=99\ncfg_day=32\n", 0, {2015, 1, 14}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        writeOmbrel(QByteArray("[qor5]\n") + c.section);
        pipe(c.family, QTime(10, 0));
        // Both possible daily tables are removed, so each case meets an empty archive and the
        // check below proves that this query made the table.
        for (const QString &table : {QStringLiteral("sutki"), QStringLiteral("sut38")}) {
            if (base().exists(table))
                base().remove(table);
        }
        EXPECT_EQ(query('d', 1, 5), seconds(c.start));
        EXPECT_TRUE(base().exists(c.family == 2 ? QStringLiteral("sut38") : QStringLiteral("sutki")));
    }
}

// The index to go on from is the daily row's index less a base, plus its alarm count. With 0x5810
// and 3 alarms, counted from 0x5800, that is 16 + 3 = 19.
TEST_F(LastRecord, DailyAlarmSummariesReadByIndexAnswerTheIndexToGoOnFrom)
{
    pipe(2);
    const auto daily = [&](QDate date, int index, int alarms) {
        putRow(QStringLiteral("sut38"), {{QStringLiteral("N_QorNit"), 51},
                                         {QStringLiteral("Dat"), QDateTime(date, QTime(10, 0))},
                                         {QStringLiteral("Index"), index},
                                         {QStringLiteral("nAv"), alarms}});
    };
    const QByteArray section = "[qor5]\ncfg_year=15\ncfg_month=3\ncfg_day=10\nnVersPO=42\nnPlat=5\n";
    writeOmbrel(section);
    EXPECT_EQ(query('L', 1, 5), LastRecordQuery::kNoIndexYet) << "nothing stored yet";
    // Dated 1 March 2015, before the configured 10 March, so the row does not count although it
    // has an index.
    daily({2015, 3, 1}, 0x5900, 1);
    EXPECT_EQ(query('L', 1, 5), LastRecordQuery::kNoIndexYet) << "a daily row before the configuration";
    daily({2024, 1, 1}, 0x5810, 3);
    EXPECT_EQ(query('L', 1, 5), 19);
    // The section text ends in a newline, so the added key still belongs to [qor5].
    writeOmbrel(section + "newCnf=1\n");
    EXPECT_EQ(query('L', 1, 5), 0) << "a new configuration reads from the start";

    // Takes newCnf out again; left in, the queries below would go on answering 0.
    writeOmbrel(section);
    putRow(QStringLiteral("sutavar38"), {{QStringLiteral("N_QorNit"), 51},
                                         {QStringLiteral("Dat"), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
                                         {QStringLiteral("Index"), 40}});
    EXPECT_EQ(query('L', 1, 5), 40) << "the stored index is ahead of the daily table's";
    daily({2024, 1, 3}, 0x5830, 2);
    // 0x5830 gives 48 + 2 = 50, which is 0x32 and passes the stored 40.
    EXPECT_EQ(query('L', 1, 5), 0x32);

    // Firmware 37 on board 21 keeps no index in its daily rows; boards 10..14 count from 0x1600.
    putIdent(61, {{QStringLiteral("TypeTV"), 2}});
    writeOmbrel("[qor6]\ncfg_year=15\nnVersPO=37\nnPlat=21\n[qor7]\ncfg_year=15\nnVersPO=41\nnPlat=12\n");
    EXPECT_EQ(query('L', 1, 6), LastRecordQuery::kNoIndexYet);
    putIdent(71, {{QStringLiteral("TypeTV"), 2}});
    putRow(QStringLiteral("sut38"), {{QStringLiteral("N_QorNit"), 71},
                                     {QStringLiteral("Dat"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                     {QStringLiteral("Index"), 0x1605},
                                     {QStringLiteral("nAv"), 1}});
    // Counted from 0x1600, index 0x1605 with one alarm gives 5 + 1 = 6.
    EXPECT_EQ(query('L', 1, 7), 6);
    // Index plus alarm count, less 0x1600, is 4294961662 here. That does not fit the signed 32-bit
    // answer, and the sum itself would overflow in 32 bits.
    putRow(QStringLiteral("sut38"), {{QStringLiteral("N_QorNit"), 71},
                                     {QStringLiteral("Dat"), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
                                     {QStringLiteral("Index"), std::numeric_limits<std::int32_t>::max()},
                                     {QStringLiteral("nAv"), std::numeric_limits<std::int32_t>::max()}});
    EXPECT_EQ(query('L', 1, 7), LastRecordQuery::kNoIndexYet) << "an index beyond what the answer holds";
}

TEST_F(LastRecord, WithoutAnIdentRowTheScannerDoesNotRead)
{
    writeOmbrel("[qor5]\ncfg_year=15\n");
    EXPECT_EQ(query('d', 1, 5), LastRecordQuery::kNoPipe);
    EXPECT_TRUE(base().exists(QStringLiteral("sutki"))) << "the table is made all the same";
    // This letter answers 0 even while the pipe has no ident row, where d answers kNoPipe.
    EXPECT_EQ(query('i', 1, 5), 0);
    pipe(0);
    EXPECT_EQ(query('s', 1, 5), 0) << "not an archive letter";
    EXPECT_EQ(query('d', 1, 5, 1), 0) << "wParam 1 only looks the pipe up";

    // A configuration date that is no date fails the query, never answers 0.
    writeOmbrel("[qor5]\ncfg_year=15\ncfg_month=4\ncfg_day=31\n");
    // Month 4 and day 31 are each within their own range, so neither is replaced as a month 13 or
    // a day 0 would be; only together do they make no date.
    EXPECT_EQ(query('d', 1, 5), LastRecordQuery::kNoPipe);
}

TEST_F(LastRecord, AConfigurationDateOutOfRangeIsCorrectedAndLoggedOncePerSection)
{
    pipe(0);
    putIdent(61, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});
    writeOmbrel("[qor5]\ncfg_year=15\ncfg_month=14\ncfg_day=10\n[qor6]\ncfg_year=15\ncfg_month=3\ncfg_day=0\n");
    // Capturing starts before the first query, since the message is expected once per section and
    // a later capture would miss it.
    LogCapture log(lcAdapter());
    for (int i = 0; i < 3; ++i) {
        // Month 14 becomes January, so the date is 10 January and the answer the day before. In
        // [qor6] day 0 becomes the clock's 15th, which gives 14 March.
        EXPECT_EQ(query('d', 1, 5), seconds({2015, 1, 9}));
        EXPECT_EQ(query('h', 1, 6), seconds({2015, 3, 14}));
    }
    // Three rounds query both sections, yet each section may log a single line. The two counts are
    // separate, so a line for one section must not silence the other.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[qor5] cfg_month 14, cfg_day 10 make no date")).size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().filter(QStringLiteral("[qor6] cfg_month 3, cfg_day 0 make no date")).size(), 1);
    // The log names the corrected date itself, before the day is taken off for the answer.
    EXPECT_TRUE(log.contains(QStringLiteral("taken as 2015-01-10")));
}

} // namespace
} // namespace qm::adapter::test
