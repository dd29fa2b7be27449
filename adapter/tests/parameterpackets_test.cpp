// The dispatcher's own work through the intake: channel limits and the meter type
// of 'f', the sleep flag, period and contract hour of 'S' and 'y', the row limit of
// the cycle table, and the Delvane records re-packed for their decoders.
#include "adapter/declarations/livetables.h"
#include "adapter/events/delvanerepack.h"
#include "adapter/tests/eventsupport.h"
#include "common/config/ombrel.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter::test {
namespace {

// Spaces only separate the byte pairs for reading; they go before decoding, so "1e 00 c9" gives
// three bytes, a zero byte among them.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A packet of `size` zero bytes with floats at these offsets.
QByteArray withFloats(int size, std::initializer_list<std::pair<int, float>> floats)
{
    QByteArray data(size, '\0');
    // Each float is stored as its IEEE bit pattern, low byte first, so 1.5f becomes 00 00 c0 3f.
    // Nothing checks the offset: all four bytes must lie inside `size`, as 58 in 62 bytes just
    // does.
    for (const auto &[offset, value] : floats)
        qToLittleEndian(std::bit_cast<std::uint32_t>(value), data.data() + offset);
    return data;
}

// Spreads the given limits over all eight limit columns. A column that was not given holds an
// invalid QVariant, so comparing whole maps also proves that the packet left that column empty.
// The keys of the map serve as the column list for rows().
QVariantMap identValues(const QVariantMap &given)
{
    QVariantMap all;
    for (const char *column : {"KalibSch", "MaxRSch", "MinRSch", "VerxP", "VerxDP", "NizP", "VerxT", "NizT"})
        all.insert(QLatin1String(column), given.value(QLatin1String(column)));
    return all;
}

class ParameterPackets : public EventTest {
  protected:
    void SetUp() override
    {
        EventTest::SetUp();
        // A pipe key divided by ten gives its section: 131 belongs to [qor13] and 91 to [qor9],
        // the two Delvane pipes used below.
        writeOmbrel("[qor11]\n[qor12]\n[qor13]\ntype=delvane\n[qor14]\n[qor15]\n[qor16]\n"
                    "[qor21]\ntype=tarvenix\n[qor22]\n[qor23]\ntype=Pelmark\n[qor7]\n[qor8]\n[qor9]\ntype=delvane\n");
    }

    // The firmware goes into TypDan times ten, so 30 is stored as 300. Delvane pipes get the same
    // ident row; only their type in the ini sets them apart.
    void putMirelda(int pipeKey, int firmware, int board = 21, int Schet = 0, int B153 = 0) const
    {
        putIdent(pipeKey, {{QStringLiteral("TypeTV"), 2},
                           {QStringLiteral("TypDan"), firmware * 10},
                           {QStringLiteral("NPlat"), board},
                           {QStringLiteral("Schet"), Schet},
                           {QStringLiteral("B153"), B153}});
    }

    std::int32_t send(char letter, int pipeKey, const QByteArray &data) const
    {
        // The last digit of the key is the run and the rest is the number before it: 112 is sent
        // as run 2 of 11.
        return sendPacket(letter, pipeKey % 10, pipeKey / 10, data);
    }

    // Rows 1..count of the cycle table for the pipe, Rasx numbering them.
    void fillCycleTable(int pipeKey, int count) const
    {
        LiveTables(base(), QString()).Creat(QStringLiteral("cykl"));
        tables::Table cykl = base().open(QStringLiteral("cykl"));
        tables::Transaction rows(cykl);
        for (int i = 1; i <= count; ++i) {
            cykl.append();
            cykl.field(u"N_QorNit").setInt(pipeKey);
            cykl.field(u"Rasx").setDouble(i);
            cykl.post();
        }
        rows.commit();
    }

    // Keeps the order in which rows() returns the rows, which the comparison with an ascending
    // list relies on.
    QList<int> cycleNumbers(int pipeKey) const
    {
        QList<int> numbers;
        for (const QVariantMap &row : rows(QStringLiteral("cykl"), pipeKey, {QStringLiteral("Rasx")}))
            numbers.append(row.value(QStringLiteral("Rasx")).toInt());
        return numbers;
    }
};

TEST_F(ParameterPackets, ChannelLimitsGoWhereTheFirmwareAndBoardSay)
{
    // Each case has a pipe key of its own, so no case sees limits stored by another. The same
    // offset can mean different columns: 143 is MaxRSch on board 7 but VerxDP on board 5. The
    // Delvane floats all lie one byte later than those of pipe 151, for example KalibSch at 50
    // instead of 49. 0x40 sets bit 6 and leaves bit 5 clear.
    const struct {
        const char *condition;
        int pipeKey;
        int firmware;
        int board;
        int Schet;
        int B153;
        QByteArray data;
        QVariantMap limits;
    } cases[] = {
        {"firmware 20 on counter board 7 with Schet 1, run 2", 112, 20, 7, 1, 0,
         withFloats(151, {{83, 1.5f}, {143, 2.5f}, {131, 3.5f}}),
         {{"KalibSch", 1.5}, {"MaxRSch", 2.5}, {"MinRSch", 3.5}}},
        {"firmware 20 on board 5, run 2", 122, 20, 5, 1, 0,
         withFloats(151, {{83, 1.5f}, {91, 2.5f}, {99, 3.5f}, {119, 4.5f}, {143, 5.5f}}),
         {{"KalibSch", 1.5}, {"MaxRSch", 2.5}, {"MinRSch", 3.5}, {"VerxP", 4.5}, {"VerxDP", 5.5}}},
        {"Delvane, firmware 30", 131, 30, 21, 0, 0,
         withFloats(62, {{50, 1.5f}, {58, 2.5f}, {22, 3.5f}, {34, 4.5f}, {26, 5.5f}, {38, 6.5f}, {42, 7.5f}, {46, 8.5f}}),
         {{"KalibSch", 1.5}, {"MaxRSch", 2.5}, {"MinRSch", 3.5}, {"VerxP", 4.5}, {"VerxDP", 5.5}, {"NizP", 6.5},
          {"VerxT", 7.5}, {"NizT", 8.5}}},
        {"firmware 30 with bit 5 of B153 clear", 151, 30, 21, 0, 0x40,
         withFloats(61, {{49, 1.5f}, {57, 2.5f}, {21, 3.5f}, {33, 4.5f}, {25, 5.5f}, {37, 6.5f}, {41, 7.5f}, {45, 8.5f}}),
         {{"KalibSch", 1.5}, {"MaxRSch", 2.5}, {"MinRSch", 3.5}, {"VerxP", 4.5}, {"VerxDP", 5.5}, {"NizP", 6.5},
          {"VerxT", 7.5}, {"NizT", 8.5}}},
        {"firmware 40 with bit 5 of B153 clear: nothing", 161, 40, 21, 0, 0, withFloats(151, {{49, 1.5f}}), {}},
    };
    for (const auto &c : cases) {
        putMirelda(c.pipeKey, c.firmware, c.board, c.Schet, c.B153);
        // The packet counts as stored even in the last case, where no limit is written.
        EXPECT_EQ(send('f', c.pipeKey, c.data), PacketIntake::kStored) << c.condition;
        const QList<QVariantMap> ident = rows(QStringLiteral("ident"), c.pipeKey, identValues({}).keys());
        // Must stop here on a wrong count, because the next line indexes the first row.
        ASSERT_EQ(ident.size(), 1) << c.condition;
        EXPECT_EQ(ident[0], identValues(c.limits)) << c.condition;
    }
}

TEST_F(ParameterPackets, TheMeterTypeReachesOmbrelIniAsOneBoundedValue)
{
    // 0x20 is bit 5 of B153. With it set, firmware 40 does store limits, unlike pipe 161 above.
    putMirelda(142, 40, 21, 0, 0x20);
    // The replacement below is exactly 31 bytes, 9 from the hex and 22 from the text, so the
    // packet keeps its 109 bytes and nothing after the name moves.
    QByteArray data =
        withFloats(109, {{49, 1.5f}, {57, 2.5f}, {21, 3.5f}, {33, 4.5f}, {25, 5.5f}, {37, 6.5f}, {41, 7.5f}, {45, 8.5f}});
    // "Счетчик" in code page 866, then a line break and what it would add to the file.
    data.replace(69, 31, hex("91 e7 a5 e2 e7 a8 aa 0d 0a") + QByteArray("[modules]\nhalvorn=evil"));
    EXPECT_EQ(send('f', 142, data), PacketIntake::kStored);
    EXPECT_EQ(rows(QStringLiteral("ident"), 142, {QStringLiteral("NizT")}), (QList<QVariantMap>{{{"NizT", 8.5}}}));
    const ombrel::Ombrel ini = setup->ombrel.snapshot();
    // Of the 31 bytes, the three line-break bytes are gone and 28 characters remain on one line.
    // Had a break survived, [modules] would begin a section of its own, which the next check rules
    // out.
    EXPECT_EQ(ini.qor(14).read(ombrel::qor::count_type, 2), QStringLiteral("Счетчик[modules]halvorn=evil"));
    EXPECT_FALSE(ini.modules().has(ombrel::modules::halvorn));
}

TEST_F(ParameterPackets, SleepFlagPeriodAndContractHour)
{
    putIdent(211, {{QStringLiteral("TypeTV"), 1}});
    // Byte 31, the last one, carries the flag inverted: 0 means asleep, 1 means awake.
    QByteArray sleeping(32, '\0');
    EXPECT_EQ(send('S', 211, sleeping), PacketIntake::kStored);
    EXPECT_EQ(rows(QStringLiteral("stat"), 211, {QStringLiteral("Sleep")}), (QList<QVariantMap>{{{"Sleep", true}}}))
        << "a row is added for the pipe";
    QByteArray awake = sleeping;
    awake[31] = 1;
    EXPECT_EQ(send('y', 211, awake), PacketIntake::kStored);
    // One row in the result shows that the second packet changed the existing row instead of
    // adding another.
    EXPECT_EQ(rows(QStringLiteral("stat"), 211, {QStringLiteral("Sleep")}), (QList<QVariantMap>{{{"Sleep", false}}}));

    putMirelda(221, 40);
    const QStringList periodAndHour{QStringLiteral("Period"), QStringLiteral("KontrH")};
    const QList<QVariantMap> nineOClock{{{"Period", 30}, {"KontrH", QTime(9, 0)}}};
    EXPECT_EQ(send('y', 221, hex("1e 00 c9")), PacketIntake::kStored) << "the low six bits of 0xC9: 9";
    EXPECT_EQ(rows(QStringLiteral("ident"), 221, periodAndHour), nineOClock);
    // The period 15 in this packet is valid, yet the ident row still reads 30 and 9:00 afterwards:
    // a bad hour keeps the period out too.
    EXPECT_EQ(send('S', 221, hex("0f 00 1e")), PacketIntake::kNotStored) << "hour 30";
    EXPECT_EQ(rows(QStringLiteral("ident"), 221, periodAndHour), nineOClock);

    // For this TypeTV the hour is in the seventh byte, 0x47, whose low six bits give 7. The period
    // is set to 60 beforehand to show that the packet leaves it alone.
    putIdent(231, {{QStringLiteral("TypeTV"), 4}, {QStringLiteral("Period"), 60}});
    EXPECT_EQ(send('S', 231, hex("00 00 00 00 00 00 47")), PacketIntake::kStored);
    EXPECT_EQ(rows(QStringLiteral("ident"), 231, periodAndHour),
              (QList<QVariantMap>{{{"Period", 60}, {"KontrH", QTime(7, 0)}}}));
}

// Cycle records in small: Rasx takes the record's first byte.
class CycleRows : public Decoder {
  public:
    // One byte is all that decode reads. It is not the record length: the 290-byte packet below
    // yields ten rows.
    int bytesRead(const PacketContext &) const override { return 1; }
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        // Only appends; removing old rows is not the decoder's work, so the test sees the trimming
        // done around it.
        tables::Table &cykl = tables.main();
        cykl.append();
        cykl.field(u"N_QorNit").setInt(context.pipeKey);
        cykl.field(u"Rasx").setDouble(record.u8(0));
        cykl.post();
    }
};

TEST_F(ParameterPackets, TheCycleTableKeepsCyklRowsOfAPipe)
{
    configure({}, "Cykl=100\n");
    decoders.add("hourCorr", std::make_unique<CycleRows>());
    putMirelda(72, 30);
    putMirelda(81, 30);
    fillCycleTable(72, 100);
    fillCycleTable(81, 100);
    QByteArray packet;
    // Ten records of 29 bytes, numbered on from the 100 rows already in the table.
    for (int number = 101; number <= 110; ++number)
        packet += QByteArray(1, char(number)) + QByteArray(28, '\0');

    EXPECT_EQ(send('k', 72, packet), PacketIntake::kStored);
    // 100 old rows and 10 new ones make 110; with a limit of 100, numbers 1 to 10 go and 11 to 110
    // stay.
    QList<int> kept;
    for (int number = 11; number <= 110; ++number)
        kept.append(number);
    EXPECT_EQ(cycleNumbers(72), kept) << "the ten oldest rows went";
    EXPECT_EQ(cycleNumbers(81).size(), 100) << "another pipe keeps its rows";

    putMirelda(82, 30);
    // The 95 rows present before the packet are under the limit of 100, so nothing is removed
    // although the ten new ones bring the table to 105.
    fillCycleTable(82, 95);
    EXPECT_EQ(send('k', 82, packet), PacketIntake::kStored);
    EXPECT_EQ(cycleNumbers(82).size(), 105) << "below the limit nothing goes";
    EXPECT_EQ(cycleNumbers(82).front(), 1);
}

// Notes the records its decoder was given.
class SeenRecords : public Decoder {
  public:
    // Holds a reference to the test's list, which must therefore outlive every packet sent to this
    // decoder.
    explicit SeenRecords(QList<QByteArray> &seen) : seen_(seen) {}
    int bytesRead(const PacketContext &) const override { return 29; }
    void decode(PacketContext &, const RecordCursor &record, PacketTables &) override
    {
        seen_.append(record.bytes().toByteArray());
    }

  private:
    QList<QByteArray> &seen_;
};

// From index 6 on, each byte of the Delvane record equals its own index, so the missing 09 shows
// exactly which byte was cut from the 30. Both pipes have the same ident values and share the
// wrapped decoder; only the Delvane type of [qor9] causes the re-packing.
TEST_F(ParameterPackets, DelvaneDailyAlarmRecordsLoseTheirByteNine)
{
    QList<QByteArray> seen;
    decoders.add("Day_alarm", withDelvaneRepack(std::make_unique<SeenRecords>(seen)));
    putMirelda(91, 30);
    putMirelda(71, 30);
    const QByteArray delvane =
        hex("06 0a 19 08 00 00 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d");
    EXPECT_EQ(send('L', 91, delvane), PacketIntake::kStored);
    // Already 29 bytes long, this record must reach the decoder unchanged, its 09 included.
    const QByteArray mirelda = delvane.left(29);
    EXPECT_EQ(send('L', 71, mirelda), PacketIntake::kStored);
    EXPECT_EQ(seen, (QList<QByteArray>{hex("06 0a 19 08 00 00 06 07 08 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19"
                                           " 1a 1b 1c 1d"),
                                       mirelda}));
}

} // namespace
} // namespace qm::adapter::test
