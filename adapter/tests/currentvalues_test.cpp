// The current-value decoders through the adapter's intake: the pipe's one mgnov
// row, its marks and large totals, the ident facts of Cosvari records, the rolling
// history Smgnov, and a record without a valid time, which fails its packet and
// leaves the row as it was.
#include "adapter/declarations/schemas.h"
#include "adapter/decoders/currentlayouts.h"
#include "adapter/tests/currentsupport.h"

#include <QtEndian>

#include <bit>
#include <cmath>

namespace qm::adapter::test {
namespace {

constexpr int kNumber = 1;
constexpr int kRun = 1;
// Device 1 with run 1 is pipe 11; the section [qor1] that pipe() writes belongs to the same
// device.
constexpr int kPipe = kNumber * 10 + kRun;

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Expected values are read back from the finished record, because a flag written into the lowest
// byte changes the float a little: 100 with 0x01 there is no longer exactly 100. Widening the
// float to double loses nothing.
double floatAt(const QByteArray &record, int offset)
{
    return std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(record.constData() + offset));
}

void putByte(QByteArray &record, int offset, int value)
{
    record[offset] = char(value);
}

// A Mgnov record whose plain floats are 100, 101, ... in the declared order, with
// the given time bytes at 128.
QByteArray mgnovRecord(const char *timeHex)
{
    // Each float has its own value, so two columns that change places are noticed. Whole numbers
    // this small have a zero lowest byte, so the flag bits are clear until a test sets them. The
    // time goes in last and must be six bytes, or the replacement would change the length of the
    // record.
    QByteArray record(current::mgnov::kBytesRead, '\0');
    float value = 100;
    for (const current::FloatField &field : current::mgnovFloats())
        putFloat(record, field.offset, value++);
    // The order here is month, day, year, hour, minute, second: 06 0F 19 0A 1E 05 is 15.06.2025
    // 10:30:05.
    record.replace(current::mgnov::kTimeAt, 6, QByteArray::fromHex(timeHex));
    return record;
}

// Fields of the row that a case checks; reals within a thousandth.
void expectSome(const QVariantMap &row, const QVariantMap &expected)
{
    // Only the columns named in `expected` are looked at. A missing column ends this helper, not
    // the test that called it.
    for (auto field = expected.begin(); field != expected.end(); ++field) {
        SCOPED_TRACE(field.key().toStdString());
        ASSERT_TRUE(row.contains(field.key()));
        const QVariant &actual = row.value(field.key());
        // The type of the expected value selects the comparison: 30012.5 is compared as a real, 13
        // as the text "13".
        if (field.value().typeId() == QMetaType::Double)
            EXPECT_NEAR(actual.toDouble(), field.value().toDouble(), 1e-3);
        else
            EXPECT_EQ(actual.toString(), field.value().toString());
    }
}

class CurrentValues : public CurrentIntakeTest {
  protected:
    void pipe(const char *type, int family, int firmware, int board, QVariantMap ident = {},
              const QByteArray &more = {})
    {
        writeOmbrel("[groups]\n[qor1]\ntype=" + QByteArray(type) + "\n" + more);
        // These three replace equal keys that a case passes in `ident`; firmware 40 is stored as
        // 400.
        ident.insert(QStringLiteral("TypeTV"), family);
        ident.insert(QStringLiteral("TypDan"), firmware * 10);
        ident.insert(QStringLiteral("NPlat"), board);
        putIdent(kPipe, ident);
    }
};

TEST_F(CurrentValues, AMireldaRecordGivesThePipesRowAndItsHistoryRow)
{
    pipe("mirelda", 2, 40, 21, {{"Nak", 1}, {"B153", 1}});
    // 15.06.2025 10:30:05 and a half second (bit 7 of the second).
    QByteArray record = mgnovRecord("06 0F 19 0A 1E 85");
    // Flag bytes follow the floats, since putFloat would overwrite them. Bit 0 says that the
    // reading is valid and bit 1 that it was measured: 0x01 gives "'", 0x03 a blank and 0x00 "*".
    putByte(record, 0, 0x01);  // PP: valid, not measured: "'"
    putByte(record, 4, 0x03);  // PD: measured: " "
    putByte(record, 8, 0x00);  // PT: invalid: "*"
    putByte(record, 16, 0x01); // PQ: "'"
    putFloat(record, 28, 12.5f);
    putInt32(record, 150, 3); // AllSpend: 3 × 10,000 from firmware 37 on
    putFloat(record, 104, 7.25f);
    // MonthSpend is a remainder at 134 plus a count at 142: 2.5 + 2 × 10,000 = 20002.5.
    putFloat(record, 134, 2.5f);
    putInt32(record, 142, 2);
    putFloat(record, 138, 1.5f);
    putInt32(record, 146, 60000); // no count: the remainder alone
    putFloat(record, 154, 0.5f);
    putFloat(record, 158, 0.75f);
    putFloat(record, 162, 0.75f);
    // Must come after the float at the same offset: it replaces the lowest byte of 0.75, so the
    // stored value is a little above 0.75, and bit 0 stays clear.
    putByte(record, 162, 0x02); // PL: invalid
    putFloat(record, 166, 4.0f);
    putFloat(record, 170, 55.5f);
    putFloat(record, 174, 20.0f);
    putFloat(record, 178, 1.5f);
    putFloat(record, 182, 2.5f);
    putInt32(record, 186, 60);
    putInt32(record, 190, 70);
    putInt32(record, 194, 80);
    putInt32(record, 198, 3); // integers from firmware 36 on
    putInt32(record, 202, 4);
    putInt32(record, 206, 90);
    putInt32(record, 210, 100);
    putInt32(record, 214, 110);
    // The heat total is split in the same way, with its remainder at 230: 0.5 + 2 × 10,000 =
    // 20000.5.
    putInt32(record, 218, 2);
    putFloat(record, 222, 8.0f);
    putFloat(record, 226, 10.0f);
    putFloat(record, 230, 0.5f);
    putFloat(record, 234, 1.5f);
    putFloat(record, 238, 2.5f);

    ASSERT_EQ(sendPacket('c', kRun, kNumber, record), 0);

    QVariantMap expected{{"N_QorNit", kPipe},
                         {"Dat", at(2025, 6, 15, 10, 30, 5)},
                         {"Sec05", 5},
                         {"AllSpend", 30012.5},
                         {"Rez", 7.25},
                         {"PP", "'"},
                         {"PD", " "},
                         {"PT", "*"},
                         {"PQ", "'"},
                         {"PL", "*"},
                         {"PR", " "},
                         {"MonthSpend", 20002.5},
                         {"LastMonthSpend", 1.5},
                         {"PerImpPlotn", 0.5},
                         {"GazPlotnRU", 0.75},
                         {"GazPlotnNU", floatAt(record, 162)},
                         {"Kist", 4.0},
                         {"Qhour", 55.5},
                         {"PQhour", 20.0},
                         {"AlarmSY", 1.5},
                         {"AlarmRY", 2.5},
                         {"DlitAS", 60},
                         {"DlitBAS", 70},
                         {"DlitMAS", 80},
                         {"PAlarmSY", 3.0},
                         {"PAlarmRY", 4.0},
                         {"PDlitAS", 90},
                         {"PDlitBAS", 100},
                         {"PDlitMAS", 110},
                         {"TotalAccumulatedTeplo", 20000.5},
                         {"CurrentDayTeploTotal", 8.0},
                         {"YesterdayTeploTotal", 10.0},
                         {"CurrentHourTeploTotal", 1.5},
                         {"PrevHourTeploTotal", 2.5}};
    // The flag bits stay in the stored readings.
    for (const current::FloatField &field : current::mgnovFloats())
        expected.insert(QLatin1String(field.column), floatAt(record, field.offset));
    expectRow(pipeRow(QStringLiteral("mgnov"), kPipe), expected);

    // The history row takes its readings and marks from the same record as the mgnov row. Sec05 is
    // 5 because bit 7 of 0x85 is set, while the low bits give the second.
    expectRow(pipeRow(QStringLiteral("Smgnov"), kPipe), {{"N_QorNit", kPipe},
                                                         {"Dat", at(2025, 6, 15, 10, 30, 5)},
                                                         {"Rasx", floatAt(record, 16)},
                                                         {"SRasx", floatAt(record, 20)},
                                                         {"Davl", floatAt(record, 4)},
                                                         {"PD", " "},
                                                         {"Temp", floatAt(record, 8)},
                                                         {"PT", "*"},
                                                         {"Perep", floatAt(record, 0)},
                                                         {"PP", "'"},
                                                         {"Sec05", 5}});
}

// One Mgnov record of a pipe, and what the row must hold.
struct TotalsCase {
    const char *name;
    const char *type;
    int family;
    int firmware;
    int board;
    QVariantMap ident;
    QByteArray section;
    // Pairs of byte offset and value. The three lists are written in this order, so a later one
    // wins where they overlap.
    std::vector<std::pair<int, float>> floats;
    std::vector<std::pair<int, std::int32_t>> integers;
    std::vector<std::pair<int, int>> bytes; // written last: flag bytes of floats
    QVariantMap expected;
};

// The expected numbers follow from the record: firmware 30 gives 12.5 + 3 × 10,000,000 =
// 30000012.5, which a float could not hold, as its step there is 2. For Tarvenix, 12.345 × 1000 is
// 12345 only within the thousandth that expectSome allows. b65=1 sets bit 0 and b65=32 sets bit 5.
// On board 27 the four bytes at 218 are a float, and 12.6 is rounded to 13.
const TotalsCase kTotals[] = {
    {"older firmware counts totals in ten millions",
     "mirelda",
     2,
     30,
     5,
     {},
     {},
     {{134, 12.5f}},
     {{142, 3}},
     {},
     {{"MonthSpend", 30000012.5}}},
    {"firmware 37 and above counts them in ten thousands",
     "mirelda",
     2,
     40,
     5,
     {},
     {},
     {{134, 12.5f}},
     {{142, 3}},
     {},
     {{"MonthSpend", 30012.5}}},
    {"a count of 60,000 is no count",
     "mirelda",
     2,
     40,
     5,
     {},
     {},
     {{134, 12.5f}},
     {{142, 60000}},
     {},
     {{"MonthSpend", 12.5}}},
    {"Tarvenix devices give the total in thousands",
     "tarvenix",
     0,
     10,
     0,
     {},
     {},
     {{28, 12.345f}},
     {},
     {},
     {{"AllSpend", 12345.0}}},
    {"family 2 marks an invalid pressure", "mirelda", 2, 40, 21, {}, {}, {}, {}, {{4, 0x02}}, {{"PD", "*"}}},
    {"family 1 does not", "tarvenix", 1, 40, 0, {}, {}, {}, {}, {{4, 0x02}}, {{"PD", " "}}},
    {"firmware 21 with b65 = 1 marks measured pressures but not the flow",
     "mirelda",
     2,
     21,
     21,
     {},
     "b65=1\n",
     {},
     {},
     {{0, 0x01}, {16, 0x01}},
     {{"PP", "'"}, {"PQ", " "}}},
    {"firmware 21 with bit 5 of b65 marks the flow only",
     "mirelda",
     2,
     21,
     21,
     {},
     "b65=32\n",
     {},
     {},
     {{0, 0x01}, {16, 0x01}},
     {{"PP", " "}, {"PQ", "'"}}},
    {"a counter pipe: no PP mark, PR from 84, Rez an integer",
     "mirelda",
     2,
     40,
     21,
     {{"Schet", 1}},
     {},
     {},
     {{104, 1234}},
     {{0, 0x00}, {84, 0x00}},
     {{"PP", " "}, {"PR", "*"}, {"Rez", 1234.0}}},
    {"boards 26..29 keep their heat totals elsewhere",
     "mirelda",
     2,
     40,
     27,
     {},
     {},
     {{218, 12.6f}, {238, 5.5f}, {222, 1.5f}},
     {},
     {},
     {{"PDlitMAS", 13}, {"TotalAccumulatedTeplo", 5.5}, {"CurrentHourTeploTotal", 1.5}}},
};

TEST_F(CurrentValues, MarksAndTotalsFollowFamilyFirmwareAndBoard)
{
    for (const TotalsCase &c : kTotals) {
        SCOPED_TRACE(c.name);
        // The tables stay from case to case: the pipe has one mgnov row, and each record writes
        // over the row of the case before.
        pipe(c.type, c.family, c.firmware, c.board, c.ident, c.section);
        QByteArray record = mgnovRecord("06 0F 19 0A 1E 05");
        for (const auto &[offset, value] : c.floats)
            putFloat(record, offset, value);
        for (const auto &[offset, value] : c.integers)
            putInt32(record, offset, value);
        for (const auto &[offset, value] : c.bytes)
            putByte(record, offset, value);
        ASSERT_EQ(sendPacket('c', kRun, kNumber, record), 0);
        expectSome(pipeRow(QStringLiteral("mgnov"), kPipe), c.expected);
    }
}

TEST_F(CurrentValues, AHeatMeteringRunKeepsItsHourlyHeatAsDoubles)
{
    pipe("mirelda", 2, 40, 21, {}, "isQ1=1\n");
    QByteArray record = mgnovRecord("06 0F 19 0A 1E 05");
    // The doubles take bytes 190 to 197 and 206 to 213, where the first test's pipe keeps DlitBAS,
    // DlitMAS, PDlitAS and PDlitBAS. A float could not hold 123456789.125, as its step there is 8,
    // so the exact comparison fails if the value passes through one.
    qToLittleEndian(std::bit_cast<std::uint64_t>(123456789.125), record.data() + 190);
    qToLittleEndian(std::bit_cast<std::uint64_t>(987654321.5), record.data() + 206);
    ASSERT_EQ(sendPacket('c', kRun, kNumber, record), 0);
    const QVariantMap row = pipeRow(QStringLiteral("mgnov"), kPipe);
    EXPECT_DOUBLE_EQ(row.value("CurrentHourTeploTotal").toDouble(), 123456789.125);
    EXPECT_DOUBLE_EQ(row.value("PrevHourTeploTotal").toDouble(), 987654321.5);
    EXPECT_TRUE(row.value("TotalAccumulatedTeplo").isNull());
}

TEST_F(CurrentValues, ACosvariRecordGivesIdentFactsAndTheRow)
{
    pipe("cosvari", 3, 31, 0);
    QByteArray record(current::cosvari::kBytesRead, '\0');
    // The first byte holds two facts: bit 7 gives Rasch = 1 and the low bits Algoritm = 3. The
    // second byte gives Schet = 1 here.
    putByte(record, 0, 0x83); // calculation on, algorithm 3
    putByte(record, 1, 4);    // a counter
    // After the two leading bytes the record follows the Mgnov order, so each offset moves by 2:
    // AllSpend from 28 to 30, Rez from 104 to 106, the time from 128 to 130.
    float value = 200;
    for (const current::FloatField &field : current::mgnovFloats())
        putFloat(record, 2 + field.offset, value++);
    putFloat(record, 30, 45.5f); // AllSpend
    putFloat(record, 106, 6.5f); // Rez
    // Here a valid reading is marked with a blank and an invalid one with "*"; 0x01 does not give
    // the "'" of a Mirelda record.
    putByte(record, 2, 0x00);    // PP: invalid
    putByte(record, 6, 0x01);    // PD: valid
    putByte(record, 10, 0x02);   // PT: invalid
    record.replace(130, 6, QByteArray::fromHex("06 0F 19 0A 1E 05"));

    ASSERT_EQ(sendPacket('c', kRun, kNumber, record), 0);

    QVariantMap expected{{"N_QorNit", kPipe}, {"Dat", at(2025, 6, 15, 10, 30, 5)},
                         {"AllSpend", 45.5},  {"Rez", 6.5},
                         {"PP", "*"},         {"PD", " "},
                         {"PT", "*"},         {"GazPlotnNU", floatAt(record, 90)}};
    for (const current::FloatField &field : current::mgnovFloats())
        expected.insert(QLatin1String(field.column), floatAt(record, 2 + field.offset));
    expectRow(pipeRow(QStringLiteral("mgnov"), kPipe), expected);
    // The row is already compared; this line ties the offset 90 used for GazPlotnNU to the Kappa
    // column, which stands at 88 in the declared floats, plus 2.
    EXPECT_DOUBLE_EQ(expected.value("Kappa").toDouble(), floatAt(record, 90));

    const QVariantMap ident = pipeRow(QStringLiteral("ident"), kPipe);
    EXPECT_EQ(ident.value("Rasch").toInt(), 1);
    EXPECT_EQ(ident.value("Algoritm").toInt(), 3);
    EXPECT_EQ(ident.value("Schet").toInt(), 1);
    // The second is 0x05 without bit 7, and Sec05 is left null rather than set to 0.
    EXPECT_TRUE(pipeRow(QStringLiteral("Smgnov"), kPipe).value("Sec05").isNull());
}

// A Tarvenix-family record ends with its time: what follows in longer records stays empty.
TEST_F(CurrentValues, ATarvenixRecordEndsWithItsTime)
{
    pipe("tarvenix", 0, 0, 0);
    const QByteArray record = mgnovRecord("06 0F 19 0A 1E 05").first(current::mgnov::kTarvenixBytes);

    ASSERT_EQ(sendPacket('c', kRun, kNumber, record), 0);

    const QVariantMap row = pipeRow(QStringLiteral("mgnov"), kPipe);
    expectSome(row, {{"Dat", at(2025, 6, 15, 10, 30, 5)},
                     {"PerPress", floatAt(record, 0)},
                     {"AbsP", floatAt(record, 124)},
                     {"AllSpend", 1000.0 * floatAt(record, 28)},
                     {"PL", " "}});
    for (const char *after : {"PerImpPlotn", "GazPlotnRU", "GazPlotnNU", "Kist"})
        EXPECT_TRUE(row.value(QLatin1String(after)).isNull()) << after;
}

TEST_F(CurrentValues, AShortRecordOfATarvenixDeviceGivesSevenReadings)
{
    pipe("tarvenix", 0, 10, 0);
    QByteArray record(current::brief::kBytesRead, '\0');
    putFloat(record, 0, 1.5f);
    putFloat(record, 4, 2.5f);
    putFloat(record, 8, 10.0f);
    putFloat(record, 12, 100.0f);
    putFloat(record, 16, 250.0f);
    putFloat(record, 20, 1000.0f);
    putFloat(record, 24, 12.5f);
    // 0x4F is 0x40 + 15, so a decoder that took the whole byte as the day would get 79, which is
    // no day.
    record.replace(28, 6, QByteArray::fromHex("06 4F 19 0A 1E 05")); // day 15 in bits 0-5

    ASSERT_EQ(sendPacket('m', kRun, kNumber, record), 0);

    // Bit 0 clear everywhere: Tarvenix devices tell no invalid readings.
    expectRow(pipeRow(QStringLiteral("mgnov"), kPipe), {{"N_QorNit", kPipe},
                                                        {"Dat", at(2025, 6, 15, 10, 30, 5)},
                                                        {"PerPress", 1.5},
                                                        {"PP", " "},
                                                        {"StPress", 2.5},
                                                        {"PD", " "},
                                                        {"Temp", 10.0},
                                                        {"PT", " "},
                                                        {"CurrSpend", 100.0},
                                                        {"DaySpend", 250.0},
                                                        {"YestSpend", 1000.0},
                                                        {"AllSpend", 12500.0}});
    EXPECT_EQ(pipeRow(QStringLiteral("Smgnov"), kPipe).value("Dat").toDateTime(), at(2025, 6, 15, 10, 30, 5));
}

// Each decoder, a record at 10:30 and then one of the 13th month.
struct InvalidTimeCase {
    char letter;
    const char *type;
    int family;
    int size;
    int timeAt;
};

TEST_F(CurrentValues, AnInvalidTimeFailsThePacketAndLeavesTheRow)
{
    for (const InvalidTimeCase &c :
         {InvalidTimeCase{'c', "mirelda", 2, 242, 128}, InvalidTimeCase{'c', "cosvari", 3, 136, 130},
          InvalidTimeCase{'m', "mirelda", 2, 34, 28}}) {
        SCOPED_TRACE(std::string(1, c.letter) + c.type);
        pipe(c.type, c.family, 40, 21);
        QByteArray record(c.size, '\0');
        // The pressure stands at 4, and at 6 in the 136-byte Cosvari record with its two leading
        // bytes.
        putFloat(record, c.size == 136 ? 6 : 4, 2.5f);
        record.replace(c.timeAt, 6, QByteArray::fromHex("06 0F 19 0A 1E 05"));
        ASSERT_EQ(sendPacket(c.letter, kRun, kNumber, record), 0);
        const QVariantMap stored = pipeRow(QStringLiteral("mgnov"), kPipe);

        // A new pressure goes with the bad time, so that a row written in spite of it would differ
        // from `stored`.
        putFloat(record, c.size == 136 ? 6 : 4, 7.5f);
        record[c.timeAt] = 13;
        EXPECT_EQ(sendPacket(c.letter, kRun, kNumber, record), -1);
        EXPECT_EQ(pipeRow(QStringLiteral("mgnov"), kPipe), stored);
        EXPECT_EQ(rowCount(QStringLiteral("Smgnov"), kPipe), 1) << "no history row for a row not stored";

        // The next case uses the same pipe and expects a single history row, so both tables start
        // empty again.
        base().remove(QStringLiteral("mgnov"));
        base().remove(QStringLiteral("Smgnov"));
    }
}

// The history tests send the short record, in which the minute alone changes, so a row is known by
// its minute.
class History : public CurrentValues {
  protected:
    std::int32_t sendAtMinute(int minute)
    {
        QByteArray record(current::brief::kBytesRead, '\0');
        record.replace(28, 6, QByteArray::fromHex("06 0F 19 0A 00 00"));
        // Byte 32 is the fifth time byte, 28 + 4; `minute` must be 0 to 59 for the time to be
        // valid.
        record[32] = char(minute);
        return sendPacket('m', kRun, kNumber, record);
    }

    // Keeps the order in which rowsOf gives the rows, so the tests check the order as well as the
    // contents.
    QList<int> minutes() const
    {
        QList<int> found;
        for (const QVariantMap &row : rowsOf(QStringLiteral("Smgnov"), kPipe))
            found.append(row.value("Dat").toDateTime().time().minute());
        return found;
    }
};

TEST_F(History, KeepsTheLastNakoplReadingsOfThePipe)
{
    restartWith("[Files]\nBase_Path=c:\\base\n[view]\nnakopl=3\n");
    pipe("mirelda", 2, 40, 21);
    // Four readings against a limit of three leave those of minutes 2, 3 and 4.
    for (int minute = 1; minute <= 4; ++minute)
        ASSERT_EQ(sendAtMinute(minute), 0);
    EXPECT_EQ(minutes(), (QList<int>{2, 3, 4}));

    // A lower limit takes one row for each that comes: the pipe keeps three.
    restartWith("[Files]\nBase_Path=c:\\base\n[view]\nnakopl=2\n");
    // The restart keeps the stored rows and the ident row. Minute 2 goes as minute 5 comes, and
    // the surplus of one row over the new limit stays.
    ASSERT_EQ(sendAtMinute(5), 0);
    EXPECT_EQ(minutes(), (QList<int>{3, 4, 5}));
}

TEST_F(History, NakoplZeroKeepsNoHistory)
{
    restartWith("[Files]\nBase_Path=c:\\base\n[view]\nnakopl=0\n");
    pipe("mirelda", 2, 40, 21);
    ASSERT_EQ(sendAtMinute(1), 0);
    EXPECT_EQ(rowCount(QStringLiteral("mgnov"), kPipe), 1);
    // With a limit of 0 the table is not even created, while the mgnov row is stored as usual.
    EXPECT_FALSE(base().exists(QStringLiteral("Smgnov")));
}

TEST_F(History, AnOlderLayoutIsMadeAnew)
{
    pipe("mirelda", 2, 40, 21);
    tables::FieldList older = schemas::Smgnov.fieldList();
    older.removeLast();
    base().create(QStringLiteral("Smgnov"), older);
    {
        // The inner block ends the use of the table before the next packet, which has to make it
        // anew.
        tables::Table table = base().open(QStringLiteral("Smgnov"));
        table.append();
        // The old row is given this pipe's number so that, if it were carried over, minutes()
        // would find it: it has no Dat, and its minute would be read as -1.
        table.field(QStringLiteral("N_QorNit")).setInt(kPipe);
        table.post();
    }
    ASSERT_EQ(sendAtMinute(1), 0);
    // The table has all eleven columns again and the old row is gone: only the new reading is
    // left.
    EXPECT_EQ(base().fields(QStringLiteral("Smgnov")).size(), 11);
    EXPECT_EQ(minutes(), QList<int>{1});
}

} // namespace
} // namespace qm::adapter::test
