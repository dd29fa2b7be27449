// The monthly and daily alarm summary decoders through the adapter's intake: one
// record of each layout, written byte by byte, gives the row written here by hand;
// the running archive index of sutavar38; the 64-bit alarm situation mask; a
// record without a valid date refused alone; and the network record's decoder,
// given the packet as the network intake gives it.
#include "adapter/decoders/alarmsummaries.h"
#include "adapter/intake/netpacket.h"
#include "adapter/tests/currentsupport.h"
#include "platform/tables/query.h"

#include <QFile>
#include <QtEndian>

namespace qm::adapter::test {
namespace {

using V = QVariantMap;

constexpr int kNumber = 2;
constexpr int kRun = 1;
constexpr int kPipe = kNumber * 10 + kRun;

QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

V identOf(int family, int firmware, int board, V more = {})
{
    more.insert(QStringLiteral("TypeTV"), family);
    more.insert(QStringLiteral("TypDan"), firmware * 10);
    more.insert(QStringLiteral("NPlat"), board);
    return more;
}

struct Golden {
    const char *name;
    char letter;
    const char *type;
    QVariantMap ident;
    std::uint32_t hint;
    const char *table;
    QByteArray record;
    QVariantMap row;
};

// Floats: 1234567.0 = 38 B4 96 49, 1000.0 = 00 00 7A 44, 250.0 = 00 00 7A 43,
// 100.0 = 00 00 C8 42, 55.5 = 00 00 5E 42, 10.0 = 00 00 20 41, 2.5 = 00 00 20 40,
// 1.5 = 00 00 C0 3F, 0.75 = 00 00 40 3F; the first byte of a marked float carries
// the flags (bit 0 valid, bit 1 measured).
const QByteArray kMonthValues = QByteArray::fromHex("38 B4 96 49 01 00 C0 3F 03 00 20 40 00 00 20 41 02 00 40 3F");
// Bits 0 and 62 of the alarm situation mask.
constexpr qint64 kMask = (qint64(1) << 62) | 1;

QByteArray concat(std::initializer_list<QByteArray> parts)
{
    QByteArray all;
    for (const QByteArray &part : parts)
        all += part;
    return all;
}

QVariantMap sutavar36Row()
{
    QVariantMap row{{"N_QorNit", kPipe}, {"Dat", at(2024, 6, 10, 9)},
                    {"AlarmS", 1.0},     {"AlarmW", 0.25},
                    {"AlarmTime1", 90},  {"hourS1", 8},
                    {"minS1", 30},       {"secS1", 15},
                    {"hour1", 9},        {"min1", 0},
                    {"sec1", 0},         {"nAlarmes1", 0x0102},
                    {"QTotal10", 5},     {"QTotal", 2.5}};
    for (int k = 2; k <= 5; ++k) {
        for (const char *field : {"AlarmTime", "hourS", "minS", "secS", "hour", "min", "sec", "nAlarmes"})
            row.insert(QLatin1String(field) + QString::number(k), 0);
    }
    return row;
}

const Golden kGolden[] = {
    // Start day 1, end day 2: the end lies in the next month.
    {"Month",
     'p',
     "mirelda",
     identOf(2, 30, 5),
     0,
     "month",
     concat({QByteArray::fromHex("03 01 18 09 1E 0F 48 2D 02"), kMonthValues}),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 3, 1, 9, 30, 15)},
      {"Dat_End", at(2024, 4, 2, 8, 45)},
      {"Rasx", 1234.567},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},
    // Delvane: byte 9 is not read; end day equal to the start day stays in the
    // month; a condensate run keeps its volume; firmware 24 writes no event marks
    // and no "'".
    {"Month18",
     'p',
     "delvane",
     identOf(2, 24, 5, {{"Kondens", 1}}),
     0,
     "month",
     concat({QByteArray::fromHex("03 01 18 09 1E 0F 68 2D 01 FF"), kMonthValues}),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 3, 1, 9, 30, 15)},
      {"Dat_End", at(2024, 3, 1, 8, 45)},
      {"Rasx", 1234567.0},
      {"Perep", 1.5},
      {"PP", " "},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"E_mass", true}}},
    // March with the alarm mark.
    {"Month45",
     'p',
     "mirelda",
     identOf(2, 45, 5),
     0,
     "month",
     concat({QByteArray::fromHex("18 83"), kMonthValues}),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 3, 1, 0)},
      {"Dat_End", at(2024, 3, 1, 0)},
      {"Rasx", 1234.567},
      {"Perep", 1.5},
      {"PP", "'"},
      {"Davl", 2.5},
      {"PD", " "},
      {"Temp", 10.0},
      {"PT", "*"},
      {"Plotn", 0.75},
      {"PL", "*"},
      {"Av", "A"},
      {"Vm", " "},
      {"E_mass", true}}},
    {"Day_alarm",
     'L',
     "mirelda",
     identOf(2, 30, 5),
     0,
     "sutavar",
     QByteArray::fromHex("06 0A 18 09 1E 0F 8A 2D 05 38 B4 96 49 00 00 7A 44 10 0E 00 00 5A 00 00 00 1E 00 00 00"),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 10, 10, 45, 5)},
      {"AlarmS", 1234.567},
      {"AlarmW", 1.0},
      {"AlarmTimeSum", 3600},
      {"AlarmTime1", 90},
      {"AlarmTime2", 30}}},
    // Delvane: the same summary with one byte more at 9.
    {"Day_alarm of a Delvane device",
     'L',
     "delvane",
     identOf(2, 30, 5),
     0,
     "sutavar",
     QByteArray::fromHex("06 0A 18 09 1E 0F 8A 2D 05 EE 38 B4 96 49 00 00 7A 44 10 0E 00 00 5A 00 00 00 1E 00 00 00"),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 6, 10, 9, 30, 15)},
      {"Dat_End", at(2024, 6, 10, 10, 45, 5)},
      {"AlarmS", 1234.567},
      {"AlarmW", 1.0},
      {"AlarmTimeSum", 3600},
      {"AlarmTime1", 90},
      {"AlarmTime2", 30}}},
    // Day in bits 0-4 of byte 1; the floats are not divided.
    {"Day_alarmCS",
     'L',
     "cosvari",
     identOf(3, 31, 0),
     0,
     "sutavarCS",
     QByteArray::fromHex("06 2A 18 00 00 7A 43 00 00 C8 42 00 00 5E 42 10 0E 00 00 5A 00 00 00 1E 00 00 00"),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 6, 10, 0)},
      {"AlarmS", 250.0},
      {"AlarmW", 100.0},
      {"AlarmPlus", 55.5},
      {"AlarmTimeSum", 3600},
      {"AlarmTime1", 90},
      {"AlarmTime2", 30}}},
    {"Day_alarm36", 'L', "mirelda", identOf(2, 36, 5), 0, "sutavar36",
     recordOf(80, {{0, "06 0A 18 09 00 00 7A 44 00 00 7A 43"},
                   {12, "5A 00 00 00 08 1E 0F 09 00 00 02 01"},
                   {72, "05 00 00 00 00 00 20 40"}}),
     sutavar36Row()},
    // Start second 0x85: 5.5 s; Dlit 16 with bit 31: 16.5; the flag bits of the
    // deviations are cleared and one that is no number is stored as 1e50.
    {"Day_alarm38",
     'L',
     "mirelda",
     identOf(2, 38, 5),
     0,
     "sutavar38",
     recordOf(46, {{0, "06 0A 18 09 1E 85 0A 2D 05 03"},
                   {10, "01 00 00 00 00 00 00 40"},
                   {18, "03 00 C0 3F 00 00 C0 7F 00 00 20 41 02 00 40 3F"},
                   {34, "10 00 00 80 00 00 7A 43 00 00 C8 42"}}),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 6, 10, 9, 30, 5, 500)},
      {"TimEnd", at(2024, 6, 10, 10, 45, 5)},
      {"nAlarmes", 3},
      {"AlarmSit", kMask},
      {"zDP", 1.5},
      {"zP", 1e50},
      {"zT", 10.0},
      {"zDe", 0.75},
      {"Dlit", 16.5},
      {"Qru", 250.0},
      {"Qsu", 100.0}}},
    {"Day_alarm45",
     'L',
     "mirelda",
     identOf(2, 45, 5),
     100,
     "sutavar38",
     recordOf(46, {{0, "18 06 0A 09 1E 05 0A 2D 85 01"}, {10, "01"}, {38, "00 00 7A 43"}}),
     {{"N_QorNit", kPipe},
      {"Dat", at(2024, 6, 10, 9, 30, 5)},
      {"TimEnd", at(2024, 6, 10, 10, 45, 5, 500)},
      {"nAlarmes", 1},
      {"AlarmSit", 1},
      {"zDP", 0.0},
      {"zP", 0.0},
      {"zT", 0.0},
      {"zDe", 0.0},
      {"Dlit", 0.0},
      {"Qru", 250.0},
      {"Qsu", 0.0},
      {"Index", 100}}},
};

class AlarmSummaries : public CurrentIntakeTest {
  protected:
    void pipe(const char *type, const QVariantMap &ident, const QByteArray &more = {})
    {
        writeOmbrel("[groups]\n[qor2]\ntype=" + QByteArray(type) + "\n" + more);
        putIdent(kPipe, ident);
    }

    QList<QVariant> column(const char *name) const
    {
        QList<QVariant> values;
        for (const QVariantMap &row : rowsOf(QStringLiteral("sutavar38"), kPipe))
            values.append(row.value(QLatin1String(name)));
        return values;
    }

    static QByteArray day38(int day, qint64 mask = 1)
    {
        QByteArray record = recordOf(46, {{0, "06 00 18 09 1E 05 0A 2D 05"}});
        record[1] = char(day);
        qToLittleEndian(mask, record.data() + 10);
        return record;
    }
};

TEST_F(AlarmSummaries, EachLayoutGivesItsRow)
{
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(golden.name);
        pipe(golden.type, golden.ident);
        ASSERT_EQ(sendPacket(golden.letter, kRun, kNumber, golden.record, golden.hint), 0);
        const QList<QVariantMap> rows = rowsOf(QLatin1String(golden.table), kPipe);
        ASSERT_EQ(rows.size(), 1);
        expectRow(rows.front(), golden.row);
        base().remove(QLatin1String(golden.table));
    }
}

TEST_F(AlarmSummaries, AMonthEndsOnTheLastDayOfAShorterMonth)
{
    pipe("mirelda", identOf(2, 30, 5));
    // Start 30 January, end day 31: February has no 31st.
    const QByteArray record = concat({QByteArray::fromHex("01 1E 18 09 00 00 08 00 1F"), kMonthValues});
    ASSERT_EQ(sendPacket('p', kRun, kNumber, record), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("month"), kPipe).front().value("Dat_End").toDateTime(), at(2024, 2, 29, 8));
}

TEST_F(AlarmSummaries, TheArchiveIndexIsStoredFromFirmware40AndOnBoards21To27)
{
    struct Case {
        int firmware;
        int board;
        bool stored;
    };
    for (const Case c : {Case{38, 5, false}, Case{41, 5, true}, Case{37, 26, true}, Case{37, 28, false}}) {
        SCOPED_TRACE(c.firmware * 100 + c.board);
        pipe("mirelda", identOf(2, c.firmware, c.board));
        ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10) + day38(11), 100), 0);
        const QList<QVariant> indexes = column("Index");
        ASSERT_EQ(indexes.size(), 2);
        if (c.stored)
            EXPECT_EQ(indexes, (QList<QVariant>{100, 101}));
        else
            EXPECT_TRUE(indexes[0].isNull() && indexes[1].isNull());
        base().remove(QStringLiteral("sutavar38"));
    }
}

TEST_F(AlarmSummaries, SkippedRecordsCountInTheIndex)
{
    pipe("mirelda", identOf(2, 41, 5));
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10) + day38(11), 100), 0);
    // The first two are stored: the third record of the packet gets 102.
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10) + day38(11) + day38(12), 100), 0);
    EXPECT_EQ(column("Index"), (QList<QVariant>{100, 101, 102}));
}

TEST_F(AlarmSummaries, AMaskWithBits0And62IsStoredAndFoundAgain)
{
    pipe("mirelda", identOf(2, 38, 5));
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10, kMask)), 0);
    EXPECT_EQ(column("AlarmSit"), QList<QVariant>{kMask});
    // The same summary again is known by its mask and not stored twice; one whose
    // mask differs in bit 0 only is another summary.
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10, kMask)), 0);
    EXPECT_EQ(column("AlarmSit").size(), 1);
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10, kMask & ~qint64(1))), 0);
    EXPECT_EQ(column("AlarmSit"), (QList<QVariant>{kMask, kMask & ~qint64(1)}));
}

TEST_F(AlarmSummaries, AnInvalidDateFailsThePacketAndKeepsTheOtherRows)
{
    pipe("mirelda", identOf(2, 41, 5));
    EXPECT_EQ(sendPacket('L', kRun, kNumber, day38(10) + day38(32) + day38(12), 100), -1);
    EXPECT_EQ(column("Index"), (QList<QVariant>{100, 102}));

    pipe("mirelda", identOf(2, 30, 5));
    const QByteArray good = concat({QByteArray::fromHex("03 01 18 09 00 00 08 00 01"), kMonthValues});
    QByteArray bad = good;
    bad[0] = 13;
    EXPECT_EQ(sendPacket('p', kRun, kNumber, good + bad), -1);
    EXPECT_EQ(rowCount(QStringLiteral("month"), kPipe), 1);
}

TEST_F(AlarmSummaries, OnlyFamily2SummariesGetFoxProTwins)
{
    restartWith("[Files]\nBase_Path=c:\\base\nDBF=1\nDbf_Path=c:\\dbf\n[view]\nDBF_Types=a\n");
    const QString twin = inHome(QStringLiteral("dbf/sutavar38.DBF"));
    pipe("mirelda", identOf(2, 38, 5));
    ASSERT_EQ(sendPacket('L', kRun, kNumber, day38(10)), 0);
    EXPECT_TRUE(QFile::exists(twin));

    pipe("cosvari", identOf(3, 31, 0));
    ASSERT_EQ(sendPacket('L', kRun, kNumber, recordOf(27, {{0, "06 0A 18"}})), 0);
    EXPECT_EQ(rowCount(QStringLiteral("sutavarCS"), kPipe), 1);
    EXPECT_FALSE(QFile::exists(inHome(QStringLiteral("dbf/sutavarCS.DBF"))));
}

// The network record: header (run 2, model 7, board 27, firmware 45, letter 'L'),
// then the record from its type byte; its time is DeviceMinutes and seconds.
TEST_F(AlarmSummaries, ANetworkSummaryKeepsItsRunAndItsDeviationsAsRead)
{
    constexpr std::uint32_t kSerial = 4321;
    const QByteArray data = recordOf(53 + 2, {{0, "02 07 1B 2D 4C"},
                                              {5, "03 9D B5 C2 07"},
                                              {13, "00 00 7A 43 00 00 C8 42"},
                                              {24, "02 01 00 00 00 00 00 00 40"},
                                              {33, "03 00 C0 3F 00 00 C0 7F 00 00 20 41 02 00 40 3F"},
                                              {49, "10 00 00 80"}});
    PacketContext context = networkContext(kSerial, data);
    {
        PacketTables tables(setup->store);
        tables.adopt(setup->store.openUsable(QStringLiteral("sutavar38")));
        Decoder *decoder = decoders.find("Day_alarmZMC");
        ASSERT_NE(decoder, nullptr);
        ASSERT_LE(decoder->bytesRead(context), context.dataLength());
        decoder->decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        tables.commit();
    }
    EXPECT_FALSE(context.error);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sutavar38"), int(kSerial));
    ASSERT_EQ(rows.size(), 1);
    expectRow(rows.front(), {{"N_QorNit", int(kSerial)},
                             {"Nitka", 2},
                             {"Dat", at(2024, 4, 5, 10, 37, 7)},
                             {"Qru", 250.0},
                             {"Qsu", 100.0},
                             {"nAlarmes", 2},
                             {"AlarmSit", kMask},
                             {"zDP", floatOfBits(0x3FC00003)},
                             {"zP", 1e50},
                             {"zT", 10.0},
                             {"zDe", floatOfBits(0x3F400002)},
                             // The duration as a whole integer: bit 31 is no half second here.
                             {"Dlit", double(std::int32_t(0x80000010u))}});
}

} // namespace
} // namespace qm::adapter::test
