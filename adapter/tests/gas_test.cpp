// Gas compositions through the intake: a golden record laid out by hand gives the
// row of its 23 components with their validity marks and the flag bits cleared; a
// run of records ('F') appends a row each and goes on after the pipe's last row, one
// record ('O') one row; a record of no valid time is left out and the packet answered
// "not stored".
#include "adapter/tests/parametersupport.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter::test {
namespace {

constexpr int kComputer = 5;
constexpr int kPipe = 51;

const char *const kComponents[] = {"CH4", "N2", "CO2",    "C2H6",   "C3H8",   "H2O",    "H2S",  "H2",
                                   "CO",  "O2", "iC4H10", "nC4H10", "iC5H12", "nC5H12", "C6",   "C7",
                                   "C8",  "C9", "C10",    "He",     "Ar",     "TsgHi",  "Plotn"};

// A float whose lowest byte carries the flag bits `flags`.
float flagged(float value, std::uint32_t flags)
{
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(value) & ~3u) | flags);
}

// Component i is 1 + i / 4 with the flag bits i mod 4 (0 "*", 1 "'", 2 "*", 3 " ").
RawRecord gasRecord(QDateTime time)
{
    RawRecord record(114);
    record.byte(0, time.date().month())
        .byte(1, time.date().day())
        .byte(2, time.date().year() - 2000)
        .byte(3, time.time().hour())
        .byte(4, time.time().minute())
        .byte(5, time.time().second());
    for (int i = 0; i < 23; ++i)
        record.real(6 + 4 * i, flagged(1 + float(i) / 4, std::uint32_t(i % 4)));
    return record;
}

class GasTest : public ParameterTest {
  protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        writeOmbrel("[qor5]\ntype=mirelda\n");
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 450}});
    }

    std::vector<Row> rows() const
    {
        std::vector<Row> found;
        if (!base().exists(QStringLiteral("gasfxp")))
            return found;
        tables::Table gas = base().open(QStringLiteral("gasfxp"));
        for (bool more = gas.first(); more; more = gas.next()) {
            Row row;
            for (int i = 0; i < gas.fieldCount(); ++i)
                row.insert(gas.fields()[i].name, gas.field(i).asVariant());
            found.push_back(row);
        }
        return found;
    }
};

TEST_F(GasTest, RecordGivesItsComponentsWithTheirMarksAndWithoutTheFlagBits)
{
    const QDateTime taken(QDate(2025, 6, 10), QTime(8, 15, 30));
    ASSERT_EQ(sendPacket('O', 1, kComputer, gasRecord(taken).bytes()), 0);
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    const char *const marks[] = {"*", "'", "*", " "};
    Row expected{{"N_QorNit", kPipe}, {"Nitka", QVariant()}, {"Dat", taken}};
    for (int i = 0; i < 23; ++i) {
        // The values are multiples of 1/4: clearing the two lowest mantissa bits gives them back.
        expected.insert(QLatin1StringView(kComponents[i]), 1 + double(i) / 4);
        expected.insert(QStringLiteral("P%1").arg(i), QString::fromLatin1(marks[i % 4]));
    }
    expectFields(stored.front(), expected);
}

TEST_F(GasTest, FlagBitsAreClearedFromTheStoredValue)
{
    RawRecord record = gasRecord(QDateTime(QDate(2025, 6, 10), QTime(8, 0)));
    record.real(6, flagged(0.9f, 1)); // CH4: bit 0 set, bit 1 clear
    ASSERT_EQ(sendPacket('O', 1, kComputer, record.bytes()), 0);
    const Row stored = rows().front();
    expectFields(stored, {{"P0", QStringLiteral("'")}, {"CH4", double(flagged(0.9f, 0))}});
}

TEST_F(GasTest, RunOfRecordsAppendsARowEachAndLeavesOutARecordOfNoValidTime)
{
    const QDateTime first(QDate(2025, 6, 10), QTime(8, 0));
    const QDateTime third(QDate(2025, 6, 10), QTime(10, 0));
    const QByteArray packet = gasRecord(first).bytes() +
                              gasRecord(QDateTime(QDate(2025, 6, 10), QTime(9, 0))).byte(5, 61).bytes() +
                              gasRecord(third).bytes();
    EXPECT_EQ(sendPacket('F', 1, kComputer, packet), -1);
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    expectFields(stored[0], {{"Dat", first}});
    expectFields(stored[1], {{"Dat", third}});
}

TEST_F(GasTest, RunOfRecordsGoesOnAfterThePipesLastRow)
{
    const QDateTime times[] = {QDateTime(QDate(2025, 6, 10), QTime(8, 0)), QDateTime(QDate(2025, 6, 10), QTime(9, 0)),
                               QDateTime(QDate(2025, 6, 10), QTime(10, 0))};
    const QByteArray twoRecords = gasRecord(times[0]).bytes() + gasRecord(times[1]).bytes();
    ASSERT_EQ(sendPacket('F', 1, kComputer, twoRecords), 0);
    ASSERT_EQ(sendPacket('F', 1, kComputer, twoRecords + gasRecord(times[2]).bytes()), 0);
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    for (int i = 0; i < 3; ++i)
        expectFields(stored[std::size_t(i)], {{"Dat", times[i]}, {"N_QorNit", kPipe}});
}

} // namespace
} // namespace qm::adapter::test
