// The chromatograph controller decoders through the adapter's intake: one record
// of each archive, written byte by byte, gives the row written here by hand; the
// interval of hourly values that ends on the next day; the status texts that a
// 5-minute record sends to the status window; a record without a valid time.
#include "adapter/decoders/controllerstatus.h"
#include "adapter/tests/currentsupport.h"

namespace qm::adapter::test {
namespace {

constexpr int kNumber = 5;
constexpr int kRun = 1;
// Rows are keyed by device number × 10 + run, so device 5 with run 1 is pipe 51; the section
// [qor5] below carries the same device number.
constexpr int kPipe = kNumber * 10 + kRun;

QDateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// 2024-06-10 09:30:15.
constexpr const char *kStamp = "18 06 0A 09 1E 0F";
// The stamp's bytes run year, month, day, hour, minute, second: 0x18 is 24 for 2024 and 0x1E is
// 30. Both constants describe one moment and must change together.
const QDateTime kTime = at(2024, 6, 10, 9, 30, 15);

// One packet and the row it must leave in `table`. The firmware matters for the layout: 'Q' takes
// 10 bytes for firmware 5 and 54 for firmware 6.
struct Golden {
    char letter;
    int firmware;
    const char *table;
    QByteArray record;
    QVariantMap row;
};

// PV1 gets `first` and PV2 to PV`count` get 0, for readings left as zero bytes. A last PV that the
// record sets is given in the row itself, as PV20 beside a count of 19.
QVariantMap withPVs(QVariantMap row, int count, double first)
{
    for (int i = 1; i <= count; ++i)
        row.insert(QStringLiteral("PV%1").arg(i), i == 1 ? first : 0.0);
    return row;
}

// Numbers are written low byte first: 34 12 is 0x1234, 00 00 C0 3F is the float 1.5 and 00 00 20
// 41 is 10.0. The last reading checks the spacing of the whole run: with PV1 of 'M' at byte 9,
// PV20 stands at 9 + 19 × 4 = 85. An EE byte has no column in the expected row.
const Golden kGolden[] = {
    {'A',
     5,
     "diag23",
     recordOf(22, {{0, kStamp}, {6, "07 EE 01 02 0A 0B 0C 0D 14 15 16 17 1E"}}),
     {{"N_QorNit", kPipe},
      {"Dat", kTime},
      {"Kod_Avar", 7},
      {"Ind_Tabl", 1},
      {"Ind_Pole", 2},
      {"Pole1_0", 10},
      {"Pole1_1", 11},
      {"Pole1_2", 12},
      {"Pole1_3", 13},
      {"Pole2_0", 20},
      {"Pole2_1", 21},
      {"Pole2_2", 22},
      {"Pole2_3", 23},
      {"Pole3", 30}}},
    {'A',
     4,
     "diag23",
     recordOf(21, {{0, kStamp}, {6, "08"}}),
     {{"N_QorNit", kPipe},
      {"Dat", kTime},
      {"Kod_Avar", 8},
      {"Ind_Tabl", 0},
      {"Ind_Pole", 0},
      {"Pole1_0", 0},
      {"Pole1_1", 0},
      {"Pole1_2", 0},
      {"Pole1_3", 0},
      {"Pole2_0", 0},
      {"Pole2_1", 0},
      {"Pole2_2", 0},
      {"Pole2_3", 0},
      {"Pole3", 0}}},
    {'U',
     5,
     "audi23",
     recordOf(24, {{0, kStamp}, {6, "EE 03 04 01 02 03 04 05 06 07 08 09 41 42 43 00"}}),
     {{"N_QorNit", kPipe},
      {"Dat", kTime},
      {"Tabl", 3},
      {"Pole", 4},
      {"Old_0", 1},
      {"Old_1", 2},
      {"Old_2", 3},
      {"Old_3", 4},
      {"New_0", 5},
      {"New_1", 6},
      {"New_2", 7},
      {"New_3", 8},
      {"Edizm", 9},
      {"Name", "ABC"}}},
    {'Q',
     5,
     "calibr23",
     recordOf(10, {{0, kStamp}, {6, "34 12"}}),
     {{"N_QorNit", kPipe}, {"Dat", kTime}, {"Prizn", 0x1234}}},
    {'Q', 6, "calibr23", recordOf(54, {{0, kStamp}, {6, "FF FF 00 00 C0 3F"}, {48, "00 00 20 41"}}),
     withPVs({{"N_QorNit", kPipe}, {"Dat", kTime}, {"Prizn", 0xFFFF}, {"PV11", 10.0}}, 10, 1.5)},
    {'M', 5, "mgnv23", recordOf(91, {{0, kStamp}, {6, "02 00 00 00 00 C0 3F"}, {85, "00 00 20 41"}}),
     withPVs({{"N_QorNit", kPipe}, {"Dat", kTime}, {"StatusK", 2}, {"StatusC", 0}, {"PV20", 10.0}}, 19, 1.5)},
    // Ends at 10:45:05 the same day; a value that is no number is stored as 0.
    {'H', 5, "houp23", recordOf(92, {{0, kStamp}, {6, "0A 2D 05 03 00 00 C0 3F"}, {86, "00 00 C0 7F"}}),
     withPVs(
         {{"N_QorNit", kPipe}, {"Dat", kTime}, {"DatEnd", at(2024, 6, 10, 10, 45, 5)}, {"Status", 3}, {"PV20", 0.0}},
         19, 1.5)},
    {'D', 5, "days23", recordOf(92, {{0, kStamp}, {6, "09 00 00 01 00 00 C0 3F"}}),
     withPVs({{"N_QorNit", kPipe}, {"Dat", kTime}, {"DatEnd", at(2024, 6, 10, 9)}, {"Status", 1}, {"PV20", 0.0}}, 19,
             1.5)},
};

class Controllers : public CurrentIntakeTest {
  protected:
    // `groups` lands inside [groups] and `section` inside [qor5], so each line in them must end
    // with a line break. TypDan holds ten times the firmware: 5 becomes 50.
    void controller(int firmware, const QByteArray &groups = {}, const QByteArray &section = {})
    {
        writeOmbrel("[groups]\n" + groups + "[qor5]\ntype=Pelmark\n" + section);
        putIdent(kPipe, {{"TypeTV", 4}, {"TypDan", firmware * 10}});
    }

    // A 5-minute record of 10.06.2024 09:30:15 with this status word.
    static QByteArray analysis(std::uint16_t status, const char *stamp = kStamp)
    {
        QByteArray record = recordOf(91, {{0, stamp}});
        // The status word lies at bytes 7 and 8, low byte first: 0x0081 puts 0x81 into byte 7 and
        // 0 into byte 8.
        record[7] = char(status & 0xFF);
        record[8] = char(status >> 8);
        return record;
    }
};

TEST_F(Controllers, EachArchiveGivesItsRow)
{
    for (const Golden &golden : kGolden) {
        SCOPED_TRACE(std::string(1, golden.letter) + std::to_string(golden.firmware));
        controller(golden.firmware);
        ASSERT_EQ(sendPacket(golden.letter, kRun, kNumber, golden.record), 0);
        const QList<QVariantMap> rows = rowsOf(QLatin1String(golden.table), kPipe);
        ASSERT_EQ(rows.size(), 1);
        expectRow(rows.front(), golden.row);
        // Both 'A' cases and both 'Q' cases share a table, pipe and time, so the table goes before
        // the next case and one row is the right count again.
        base().remove(QLatin1String(golden.table));
    }
}

TEST_F(Controllers, AnIntervalMayEndOnTheNextDay)
{
    controller(5);
    // The start is 31 March 2015, 23:00. The end hour 0x88 is 8 with bit 7 set, and the row ends
    // at 08:00 on 1 April, which also takes the date over the end of a month.
    const QByteArray record = recordOf(92, {{0, "0F 03 1F 17 00 00"}, {6, "88 00 00"}});
    ASSERT_EQ(sendPacket('H', kRun, kNumber, record), 0);
    const QVariantMap row = rowsOf(QStringLiteral("houp23"), kPipe).front();
    EXPECT_EQ(row.value("Dat").toDateTime(), at(2015, 3, 31, 23));
    EXPECT_EQ(row.value("DatEnd").toDateTime(), at(2015, 4, 1, 8));
}

TEST_F(Controllers, AnInvalidTimeFailsThePacketAndKeepsTheOtherRows)
{
    controller(5);
    const QByteArray good = recordOf(24, {{0, kStamp}, {7, "01"}});
    QByteArray bad = good;
    // Byte 1 is the month, and 13 is none. The bad record follows the good one in the same packet,
    // so the answer is -1 although the first row is stored and stays.
    bad[1] = 13;
    EXPECT_EQ(sendPacket('U', kRun, kNumber, good + bad), -1);
    EXPECT_EQ(rowCount(QStringLiteral("audi23"), kPipe), 1);
}

TEST_F(Controllers, AStatusWordListsTheTextsOfItsBits)
{
    writeOmbrel("[groups]\nstatus=1\n");
    restartWith("[Files]\nBase_Path=c:\\base\n");
    const QString separator = QStringLiteral("--------------------------------");

    controller(5, "status=1\n");
    // 0x0081 has bits 0 and 7 set, which gives two texts after the heading of separator, time and
    // separator.
    ASSERT_EQ(sendPacket('M', kRun, kNumber, analysis(0x0081)), 0);
    ASSERT_EQ(status.blocks.size(), 1u);
    EXPECT_EQ(status.blocks[0], (QStringList{separator, QStringLiteral("10.06.2024 09:30:15"), separator,
                                             QString::fromUtf16(u"Неудачная автокалибровка"),
                                             QString::fromUtf16(u"Хроматограф не отвечает")}));

    // Another kind of chromatograph has texts for bits 0..3 only.
    controller(5, "status=1\n", "typ_chrom=1\n");
    // 0x23 makes this record 09:35:15. Bit 0 has a text for this kind too and bit 7 has none, so
    // one line is left once mid(3) drops the heading.
    ASSERT_EQ(sendPacket('M', kRun, kNumber, analysis(0x0081, "18 06 0A 09 23 0F")), 0);
    ASSERT_EQ(status.blocks.size(), 2u);
    EXPECT_EQ(status.blocks[1].mid(3), QStringList{QString::fromUtf16(u"Проверка (внешний газ)")});

    // A status word of 0 lists nothing.
    ASSERT_EQ(sendPacket('M', kRun, kNumber, analysis(0, "18 06 0A 09 28 0F")), 0);
    EXPECT_EQ(status.blocks.size(), 2u);
}

TEST_F(Controllers, WithoutTheStatusOptionNothingIsListed)
{
    controller(5);
    // All sixteen bits are set, so texts would appear if the option were ignored; the record
    // itself is still stored.
    ASSERT_EQ(sendPacket('M', kRun, kNumber, analysis(0xFFFF)), 0);
    EXPECT_TRUE(status.blocks.empty());
    EXPECT_EQ(rowCount(QStringLiteral("mgnv23"), kPipe), 1);
}

TEST(ControllerStatusTexts, UkrainianTextsKeepTheirOwnSpelling)
{
    const ControllerStatusTexts texts = fillControllerStatusTexts(UiLanguage::Ukrainian);
    // The texts are compared to the last character: the double blank in own[10] and the trailing
    // blank in own[14] belong to them, and trimming either would fail here.
    EXPECT_EQ(texts.own[10], QString::fromUtf16(u"Тиск  газу-носія некерован."));
    EXPECT_EQ(texts.own[14], QString::fromUtf16(u"Дуже висока температура термостату "));
    EXPECT_EQ(texts.other[1], QString::fromUtf16(u"Калібровка (внутряшній газ)"));
    EXPECT_EQ(fillControllerStatusTexts(UiLanguage::Russian).own[14],
              QString::fromUtf16(u"Слишком высокая температура термостата "));
}

} // namespace
} // namespace qm::adapter::test
