// The event decoders through the intake: each local decoder from hand-written
// record bytes to its row, the repeated-code rule of the alarms, packets sent
// twice, records with a broken date, the period change of an intervention, the
// copies beside the alarm table, and the network decoders from their records.
#include "adapter/intake/netpacket.h"
#include "adapter/tests/eventsupport.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"
#include "platform/tables/tests/testutil.h"

#include <QFile>

#include <bit>
#include <cmath>

namespace qm::adapter::test {
namespace {

// Pipes: computer × 10 + run.
constexpr int kTarvenix = 51;  // computer 5, run 1
constexpr int kMirelda = 72;   // computer 7, run 2, firmware 30
constexpr int kMirelda45 = 81; // computer 8, run 1, firmware 45
constexpr int kDelvane = 91;   // computer 9, run 1, firmware 30
constexpr int kCosvari = 31;   // computer 3, run 1

// Every date in these tests lies in June 2025, which is why the hand-written records carry 06 for
// the month and 19 (hex for 25) for the year.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute, second));
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Expected values are given by their bits because the low byte matters: 0x41480007 is about
// 12.5000067, and a plain 12.5 would not match it.
double floatOf(std::uint32_t bits)
{
    return double(std::bit_cast<float>(bits));
}

// Sets up one pipe for each kind of device the cases need. The ini gives the type of the computer
// and the ident row gives family and firmware, and the choice of decoder and date order rests on
// both.
class EventDecoders : public EventTest {
  protected:
    void SetUp() override
    {
        EventTest::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor7]\ntype=mirelda\n[qor8]\ntype=mirelda\n[qor9]\ntype=delvane\n"
                    "[qor3]\ntype=cosvari\n");
        // TypDan holds the firmware times ten, so 300 below is firmware 30 and 450 is firmware 45.
        // The Cosvari row holds its number unscaled.
        putIdent(kTarvenix, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("TypDan"), 100}});
        putIdent(kMirelda, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
        putIdent(kMirelda45, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 450}});
        putIdent(kDelvane, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
        putIdent(kCosvari, {{QStringLiteral("TypeTV"), 3}, {QStringLiteral("TypDan"), 40}});
    }

    // Takes the key apart again: 72 is sent as run 2 of computer 7.
    std::int32_t send(char letter, int pipeKey, const QByteArray &data) const
    {
        return sendPacket(letter, pipeKey % 10, pipeKey / 10, data);
    }

    // A Mirelda alarm (13 bytes, month, day, year) of a code and value.
    static QByteArray alarm(const QDateTime &when, int code, float value = 0)
    {
        // Built from the declared layout, so tests about storing need no hand-written bytes. The
        // date goes in month first, which suits kMirelda and kTarvenix but not kMirelda45, whose
        // records begin with the year.
        return eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when,
                           {{QStringLiteral("T_Avar"), code}, {QStringLiteral("Val"), value}});
    }

    // Reads only the three columns that the list comparisons name, so a difference in another
    // column such as BVal does not show there.
    QList<QVariantMap> alarms(int pipeKey) const
    {
        return rows(QStringLiteral("avar"), pipeKey, {QStringLiteral("Dat"), QStringLiteral("T_Avar"), QStringLiteral("Val")});
    }
};

// In the first case, 06 0a 19 0a 0f 1e is 10 June 2025, 10:15:30, 82 is code 130, and 07 00 48 41
// is the float 0x41480007. Its low byte, 7, is also BVal: Tarvenix stores it as 3, while the
// Mirelda case with the same value bytes keeps 7.
TEST_F(EventDecoders, EachLocalDecoderStoresItsRecordAsItsLayoutSays)
{
    const QVariant blank;
    const struct {
        const char *decoder;
        char letter;
        int pipeKey;
        const char *record;
        const char *table;
        // Only the columns named here are read and compared. A column that must stay empty has to
        // be listed with `blank` to be checked.
        QVariantMap row;
    } cases[] = {
        {"avarija, Tarvenix: value byte above 3 stored as 3", 'a', kTarvenix, "06 0a 19 0a 0f 1e 82 02 01 07 00 48 41",
         "avar",
         {{"Dat", at(10, 10, 15, 30)}, {"T_Avar", 130}, {"T_Param", 2}, {"N_Par", 1},
          {"Val", floatOf(0x41480007)}, {"BVal", 3}, {"E_mass", true}, {"Nitka", blank}}},
        {"avarija, Mirelda firmware 30", 'a', kMirelda, "06 0b 19 08 00 00 10 00 05 07 00 48 41", "avar",
         {{"Dat", at(11, 8, 0)}, {"T_Avar", 16}, {"T_Param", 0}, {"N_Par", 5}, {"Val", floatOf(0x41480007)},
          {"BVal", 7}}},
        {"avar45, firmware 45: year, month, day; byte 9 unread", 'a', kMirelda45,
         "19 06 0c 09 30 00 1e 01 03 ff 07 00 48 41", "avar",
         {{"Dat", at(12, 9, 48)}, {"T_Avar", 30}, {"T_Param", 1}, {"N_Par", 3}, {"Val", floatOf(0x41480007)},
          {"BVal", 7}, {"E_mass", true}}},
        {"avar45, Delvane: month, day, year; a NaN leaves Val blank", 'a', kDelvane,
         "06 0d 19 01 02 03 07 00 00 ee 00 00 c0 7f", "avar",
         {{"Dat", at(13, 1, 2, 3)}, {"T_Avar", 7}, {"N_Par", 0}, {"Val", blank}, {"BVal", 0}}},
        {"avarCS, Cosvari: no limit on BVal", 'a', kCosvari, "06 0e 19 0b 3b 3b 83 01 00 09 00 80 3f", "avar",
         {{"Dat", at(14, 11, 59, 59)}, {"T_Avar", 131}, {"T_Param", 1}, {"Val", floatOf(0x3f800009)}, {"BVal", 9}}},
        {"vmeshat, firmware 30", 'u', kMirelda, "06 0a 19 08 1e 00 05 02 00 00 20 41 00 00 a0 41", "vmesh",
         {{"Dat", at(10, 8, 30)}, {"Ch_Par", 5}, {"N_Par", 2}, {"SVal1", 10.0}, {"SVal2", 20.0}, {"BVal11", 0},
          {"BVal12", 0}, {"BVal13", 32}, {"BVal14", 65}, {"BVal21", 0}, {"BVal22", 0}, {"BVal23", 160},
          {"BVal24", 65}, {"E_mass", true}}},
        {"vmeshat, firmware 45: a value that is no number makes both 0", 'u', kMirelda45,
         "19 06 0a 08 1e 00 05 02 00 00 80 7f 00 00 a0 41", "vmesh",
         {{"Dat", at(10, 8, 30)}, {"SVal1", 0.0}, {"SVal2", 0.0}, {"BVal13", 128}, {"BVal14", 127}}},
        {"BezopArch, firmware 45", 'b', kMirelda45, "19 06 0b 07 08 09 00 03 04 01 02 05 41 44 4d 00 ff ff ff ff",
         "bezop",
         {{"Dat", at(11, 7, 8, 9)}, {"Nit", 0}, {"N_Canal", 3}, {"Cod", 260}, {"Dop_Cod1", 2}, {"Dop_Cod2", 5},
          {"Name", QStringLiteral("ADM")}}},
        {"BezopArch, Tarvenix: month, day, year; control bytes leave the name", 'b', kTarvenix,
         "06 0b 19 07 08 09 ff 01 05 00 00 00 55 07 31 0a 00 00 00 00", "bezop",
         {{"Dat", at(11, 7, 8, 9)}, {"Nit", 255}, {"N_Canal", 1}, {"Cod", 5}, {"Name", QStringLiteral("U1")}}},
    };
    // All cases write into the same store, and each expects exactly one row. No two may therefore
    // share both table and pipe; a new case needs a free pair.
    for (const auto &c : cases) {
        ASSERT_EQ(send(c.letter, c.pipeKey, hex(c.record)), PacketIntake::kStored) << c.decoder;
        const QList<QVariantMap> stored = rows(QString::fromLatin1(c.table), c.pipeKey, c.row.keys());
        ASSERT_EQ(stored.size(), 1) << c.decoder;
        // Compared column by column rather than as a map, so a failure names the column.
        for (auto field = c.row.begin(); field != c.row.end(); ++field)
            EXPECT_EQ(stored[0].value(field.key()), field.value()) << c.decoder << ": " << field.key().toStdString();
    }
}

// Covers both sides of the rule for code 0x95. On kMirelda the last stored row already has that
// code, so the alarms rewrite it; on kTarvenix the packet first adds a row of another code, and
// from then on nothing is rewritten.
TEST_F(EventDecoders, RepeatedCodeAlarmsRenewTheRowOnlyAfterAStoredOne)
{
    // The row the first packet must find. Its date and value are both gone afterwards, which shows
    // that the whole event was renewed and not just its time.
    putRow(QStringLiteral("avar"), {{QStringLiteral("N_QorNit"), kMirelda},
                                    {QStringLiteral("Dat"), at(1, 8, 0)},
                                    {QStringLiteral("T_Avar"), 0x95},
                                    {QStringLiteral("Val"), 1.0}});
    EXPECT_EQ(send('a', kMirelda, alarm(at(2, 9, 0), 0x95, 2) + alarm(at(2, 9, 5), 0x95, 3) + alarm(at(2, 9, 10), 0x95, 4)),
              PacketIntake::kStored);
    EXPECT_EQ(alarms(kMirelda), (QList<QVariantMap>{{{"Dat", at(2, 9, 10)}, {"T_Avar", 0x95}, {"Val", 4.0}}}))
        << "the stored row is rewritten three times";

    // The second 0x95 directly follows a stored 0x95 and still becomes a row of its own, because
    // this packet has already added rows.
    EXPECT_EQ(send('a', kTarvenix, alarm(at(3, 9, 0), 0x10, 1) + alarm(at(3, 9, 5), 0x95, 2) + alarm(at(3, 9, 10), 0x95, 3)),
              PacketIntake::kStored);
    EXPECT_EQ(alarms(kTarvenix), (QList<QVariantMap>{{{"Dat", at(3, 9, 0)}, {"T_Avar", 0x10}, {"Val", 1.0}},
                                                     {{"Dat", at(3, 9, 5)}, {"T_Avar", 0x95}, {"Val", 2.0}},
                                                     {{"Dat", at(3, 9, 10)}, {"T_Avar", 0x95}, {"Val", 3.0}}}))
        << "after a new row every record adds one";
}

// A damaged last row whose code no int holds, though its low 32 bits are 0x95: no
// code is remembered, and the alarm is a row of its own. Read back with sqlite3.
TEST_F(EventDecoders, ALastCodeNoIntHoldsIsNoRepeatedCode)
{
    if (base().onServer())
        GTEST_SKIP() << "a column of the server holds no such code";
    // An ordinary row ahead of the damaged one. It must also come through unchanged, so the alarm
    // may not fall back to rewriting an earlier row.
    putRow(QStringLiteral("avar"), {{QStringLiteral("N_QorNit"), kMirelda},
                                    {QStringLiteral("Dat"), at(4, 7, 0)},
                                    {QStringLiteral("T_Avar"), 0x10}});
    const QString avar = base().filePath(QStringLiteral("avar"));
    // 4294967445 is 2^32 + 149, and 149 is 0x95. Cut to 32 bits it would look like the repeated
    // code, and the new alarm would overwrite this row.
    tables::test::sqliteCli(avar, QStringLiteral("INSERT INTO avar (N_QorNit, Dat, T_Avar) "
                                                 "VALUES (%1, '2025-06-04 08:00:00.000', 4294967445)")
                                      .arg(kMirelda));
    EXPECT_EQ(send('a', kMirelda, alarm(at(4, 9, 0), 0x95, 5)), PacketIntake::kStored);
    // Three rows in the order of insertion. The first two end with a bare bar because they have no
    // Val.
    EXPECT_EQ(
        tables::test::sqliteCli(
            avar, QStringLiteral("SELECT Dat, T_Avar, Val FROM avar WHERE N_QorNit = %1 ORDER BY rowid").arg(kMirelda)),
        "2025-06-04 07:00:00.000|16|\n2025-06-04 08:00:00.000|4294967445|\n2025-06-04 09:00:00.000|149|5.0");
}

// The count after the first send shows that similar records within a packet are kept apart; the
// same count after the second shows that known records are not added again.
TEST_F(EventDecoders, APacketSentTwiceIsStoredOnce)
{
    // Twenty bytes with the code's low byte at offset 8. The second event below is made by
    // replacing that one byte, so the two differ in nothing but the code.
    const QByteArray securityRecord = hex("06 0b 19 07 08 09 00 01 05 00 00 00 41 42 43 44 00 00 00 00");
    const struct {
        char letter;
        const char *table;
        QByteArray packet;
        // The count expected after the first send and again after the second.
        qint64 rows;
    } cases[] = {
        {'a', "avar", alarm(at(4, 1, 0), 0x82, 1) + alarm(at(4, 2, 0), 0x10, 2) + alarm(at(4, 3, 0), 0x82, 3), 3},
        // Two changes of one parameter at one time, to different values.
        {'u', "vmesh",
         eventRecord(events::intervention, 16, timelayouts::kMdyHms, at(4, 1, 0), {{"Ch_Par", 5}, {"SVal1", 1.0f}}) +
             eventRecord(events::intervention, 16, timelayouts::kMdyHms, at(4, 1, 0), {{"Ch_Par", 5}, {"SVal1", 2.0f}}),
         2},
        // Two events of one time, codes 5 and 6.
        {'b', "bezop", securityRecord + securityRecord.left(8) + QByteArray(1, '\x06') + securityRecord.mid(9), 2},
    };
    for (const auto &c : cases) {
        for (int sent = 1; sent <= 2; ++sent) {
            EXPECT_EQ(send(c.letter, kMirelda, c.packet), PacketIntake::kStored) << c.table << ", send " << sent;
            EXPECT_EQ(rowCount(QString::fromLatin1(c.table), kMirelda), c.rows) << c.table << ", send " << sent;
        }
    }
}

// A bad record does not undo its neighbours: those before and after it are stored, yet the sender
// is told kNotStored for the packet as a whole.
TEST_F(EventDecoders, ARecordWithoutACalendarDateFailsThePacketAfterTheOthersAreStored)
{
    QByteArray broken = alarm(at(5, 2, 0), 0x10);
    // Byte 0 is the month in this layout. The bad record stands between two good ones, so stopping
    // at it would lose the third.
    broken[0] = 13; // month 13
    EXPECT_EQ(send('a', kMirelda, alarm(at(5, 1, 0), 0x10) + broken + alarm(at(5, 3, 0), 0x20)),
              PacketIntake::kNotStored);
    EXPECT_EQ(alarms(kMirelda), (QList<QVariantMap>{{{"Dat", at(5, 1, 0)}, {"T_Avar", 0x10}, {"Val", 0.0}},
                                                    {{"Dat", at(5, 3, 0)}, {"T_Avar", 0x20}, {"Val", 0.0}}}));
}

TEST_F(EventDecoders, APeriodChangeReachesTheIdentRow)
{
    // Parameter 0x20 changes from 3c (60) to 1e (30). Both values are whole numbers here, not
    // floats, and the new one must arrive in Period.
    const QByteArray change = hex("06 0a 19 08 1e 00 20 00 3c 00 00 00 1e 00 00 00");
    EXPECT_EQ(send('u', kMirelda, change), PacketIntake::kStored);
    EXPECT_EQ(rows(QStringLiteral("ident"), kMirelda, {QStringLiteral("Period")}),
              (QList<QVariantMap>{{{"Period", 30}}}));
}

// The store gets all three alarms, while the copies get only the first and the last. The 0x95
// alarm stands between them, so leaving it out must not stop the one that follows.
TEST_F(EventDecoders, TwinAndMonthlyFileTakeEveryAlarmButTheRepeatedCode)
{
    // The copies are switched on here for this test alone, and this has to happen before the
    // packet is sent.
    configure("DBF=1\nDbf_Path=c:\\dbf\ntembrinlib=c:\\tembrin\n", "DBF_Types=au\nTembrinFiles=1\n");
    const QByteArray first = alarm(at(6, 1, 0), 0x10, 1);
    const QByteArray repeated = alarm(at(6, 2, 0), 0x95, 2);
    const QByteArray last = alarm(at(6, 3, 0), 0x20, 3);
    EXPECT_EQ(send('a', kMirelda, first + repeated + last), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("avar"), kMirelda), 3);

    const dbf::Table twin =
        dbf::Table::open(dbf::twinPath(adapter->settings().Dbf_Path, QStringLiteral("avar")), dbf::Table::Access::Read);
    EXPECT_EQ(twin.rowCount(), 2);
    // The name carries the computer and run of the pipe: 007 and r2 for kMirelda.
    QFile monthly(adapter->settings().tembrinlib + QStringLiteral("/s007r2a.625"));
    ASSERT_TRUE(monthly.open(QIODevice::ReadOnly));
    // The file holds the alarms as the device sent them, 13 bytes each and nothing between, so two
    // alarms make 26 bytes.
    EXPECT_EQ(monthly.readAll().toHex(' '), (first + last).toHex(' '));
}

// Calls the network decoders directly instead of sending a packet, so the test itself does what
// surrounds a decode: it fills the context, opens the table and commits.
TEST_F(EventDecoders, NetworkRecordsAreStoredWithTheSerialNumberAndTheRun)
{
    constexpr std::uint32_t kSerial = 123456;
    const struct {
        const char *decoder;
        const char *table;
        const char *data;
        QVariantMap row;
    } cases[] = {
        // header: run 2, model 1, board 21, firmware 45, 'a'; type 16, time, 10 code, 11 kind, 12 number, 15 value
        {"avarZMC", "avar", "02 01 15 2d 61 10 00 00 00 00 82 02 04 00 00 00 00 c0 3f 00 00",
         {{"Nitka", 2}, {"Dat", at(7, 10, 30)}, {"T_Avar", 130}, {"T_Param", 2}, {"N_Par", 4}, {"Val", 1.5},
          {"BVal", 0}, {"E_mass", true}}},
        // 'u'; type 4, time, 11 kind, 13..16 old value, 17..20 new value
        {"vmeshZMC", "vmesh", "03 01 15 2d 75 04 00 00 00 00 00 07 00 00 00 20 41 00 00 a0 41 00 00 00 00 00 00 00 00",
         {{"Nitka", 3}, {"Dat", at(7, 10, 30)}, {"Ch_Par", 7}, {"SVal1", 10.0}, {"SVal2", 20.0}, {"BVal13", 32},
          {"BVal14", 65}, {"BVal23", 160}, {"BVal24", 65}, {"N_Par", QVariant()}, {"E_mass", QVariant()}}},
    };
    for (const auto &c : cases) {
        PacketContext context = networkContext(kSerial, hex(c.data));
        // The time bytes in the data are zero, so the expected Dat can only come from this field.
        context.recordTime = at(7, 10, 30);
        PacketTables tables(setup->store);
        // The decoder writes to the table it is handed, so each case has to open the one its row
        // is expected in.
        tables.adopt(setup->store.openUsable(QString::fromLatin1(c.table)));
        Decoder *decoder = decoders.find(c.decoder);
        ASSERT_NE(decoder, nullptr);
        // Decoding relies on the data being at least as long as the decoder says it reads, so this
        // is settled before decode is called.
        ASSERT_LE(decoder->bytesRead(context), context.dataLength()) << c.decoder;
        decoder->decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        // Has to come before the rows are read back.
        tables.commit();
        EXPECT_FALSE(context.error);
        // The serial number takes the place of the pipe key, and the run from the first header
        // byte goes to Nitka: 02 in the first record gives 2.
        const QList<QVariantMap> stored = rows(QString::fromLatin1(c.table), int(kSerial), c.row.keys());
        ASSERT_EQ(stored.size(), 1) << c.decoder;
        // Compares the whole map at once, so the columns listed with an empty QVariant must come
        // back empty too.
        EXPECT_EQ(stored[0], c.row) << c.decoder;
    }
}

} // namespace
} // namespace qm::adapter::test
