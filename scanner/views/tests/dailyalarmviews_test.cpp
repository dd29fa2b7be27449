/*
 * Checks the alarm and gas composition dialogs by building archive records byte by byte and
 * comparing the text of the resulting list. A StandInChannel takes its settings as text, then the
 * request, the reply header and the archive bytes. All of these are in place before the dialog is
 * made, because the list is compared right after DialogDriver receives it. The byte helpers are
 * joined into whole records whose field order and byte order must suit the computer type and
 * firmware named in the settings. Each test has its own channel, so no state passes between them.
 */
#include "scanner/views/dailyalarmviews.h"

#include "dialogharness.h"
#include "scanner/channel/channel.h"
#include "scanner/views/reportlist.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

// The parenthesis after the name matters: u8("...") calls this function, while u8"..." would be a
// UTF-8 literal of the language and yield no QString.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Looks the list up by object name among the dialog's descendants; findChild returns nullptr when
// no ReportList bears that name.
ReportList *listOf(const DialogDriver &view)
{
    return view.dialog()->findChild<ReportList *>(controlName(kResultListId));
}

// Takes int so that bytes above 0x7F can stand in a braced list without a narrowing error. The
// cast keeps the low eight bits: 0x80 | 11 is stored as 0x8B.
QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray field;
    for (const int byte : bytes)
        field.append(static_cast<char>(byte));
    return field;
}

// Least significant byte first: 3661 is 0x0E4D and becomes 4D 0E 00 00. The last shift needs no
// mask, since only eight bits are left.
QByteArray le32(std::uint32_t value)
{
    return raw({int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF), int(value >> 24)});
}

// All exponent bits set and a non-zero mantissa make 0x7FA00000 a NaN. This holds only in this
// byte order; reversed, the same bytes are a tiny ordinary number.
const QByteArray kNan = raw({0x7F, 0xA0, 0, 0}); // most significant byte first

// A 46-byte situation of a byte-swapped computer below firmware 45.
QByteArray situationV38(std::uint64_t flags, const QList<QByteArray> &frozen, int startSecond = 7)
{
    // Month, day, year, then the start and end times. Bit 0x80 of a seconds byte adds half a
    // second, so the end 10, 0, 0x81 reads 10:00:01.5. The closing 2 fills the third column.
    QByteArray record = raw({3, 14, 24, 9, 5, startSecond, 10, 0, 0x81, 2});
    // The 64 flags go out lowest byte first into bytes 10 to 17, so flag 12 is bit 4 of byte 11.
    for (int i = 0; i < 8; ++i)
        record.append(static_cast<char>(flags >> (8 * i)));
    // Callers must pass exactly four values of four bytes. They fill bytes 18 to 33, and both the
    // 46-byte size and the offsets patched in the counter test depend on it.
    for (const QByteArray &value : frozen)
        record.append(value);
    record.append(raw({0, 0, 0x0E, 0x10})); // one hour
    // This value has no cell in the seven columns of a run without counter; a counter run shows it
    // in column 6, before the last one.
    record.append(floatBytes(12.5f, true));
    record.append(floatBytes(100.0f, true));
    return record;
}

QStringList rowCells(ReportList *list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
        cells << list->cell(row, c);
    return cells;
}

// Firmware 40 without a swap setting, so dates start with the month and numbers with their most
// significant byte. The second reply byte, 5, returns in the window title as "Mirelda 5".
class DailyAlarmsV38 : public ::testing::Test {
  protected:
    void SetUp() override
    {
        computer.setRequest('L', 1);
        computer.setReply({0x55, 5, 9, 0x94, 0x01});
    }
    StandInChannel computer{QStringLiteral("type=MIRELDA\nnVersPO=40")};
};

// Flags 0, 7 and 12 with all four frozen values: each flag takes the next value.
TEST_F(DailyAlarmsV38, EachFlagLineTakesTheNextFrozenValue)
{
    const QList<QByteArray> frozen = {floatBytes(250.0f, true), floatBytes(5.5f, true), floatBytes(-3.25f, true),
                                      floatBytes(0.68f, true)};
    // The start second 0x85 is 5 plus the half-second bit, hence 09:05:05.5 in the first cell.
    computer.setArchive(situationV38(1u | 1u << 7 | 1u << 12, frozen, 0x85));
    DialogDriver view(makeDailyAlarmArchiveV38(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 1 : архив аварийных данных"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 7);
    // Three flags but four values give four rows: the longer of the two columns sets the height.
    // The label belongs to the value's position, not to the flag beside it, so De stands alone in
    // the last row.
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(rowCells(list, 0), QStringList({u8("14.03.24  09:05:05.5"), u8("10:00:01.5"), u8("2"), u8("Нет питания"),
                                              u8("Qс=250.000"), u8("01:00:00  "), u8("100.000")}));
    EXPECT_EQ(rowCells(list, 1), QStringList({"", "", "", u8("Нет связи с датчиком P"), u8("Р=5.5000"), "", ""}));
    EXPECT_EQ(rowCells(list, 2), QStringList({"", "", "", u8("Нет связи с датчиком T"), u8("Т=-3.2500"), "", ""}));
    EXPECT_EQ(rowCells(list, 3), QStringList({"", "", "", "", u8("De=0.6800"), "", ""}));
}

// A NaN marks a frozen value as absent. Two records of one row each, with a separator between
// them, make three rows.
TEST_F(DailyAlarmsV38, NoFlagsAndNoValuesStillTakeOneRowAndRecordsAreSeparated)
{
    computer.setArchive(situationV38(0, {kNan, kNan, kNan, kNan}) +
                        situationV38(0, {kNan, floatBytes(5.5f, true), kNan, kNan}));
    DialogDriver view(makeDailyAlarmArchiveV38(computer.channel(), computer.context()));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->cell(0, 3), QString());
    EXPECT_EQ(list->cell(0, 4), QString());
    // The separator holds a single space in each cell, which tells it from the empty cells of a
    // record's continuation rows.
    EXPECT_EQ(rowCells(list, 1), QStringList(7, QStringLiteral(" ")));
    EXPECT_EQ(list->cell(2, 0), u8("14.03.24  09:05:07"));
    EXPECT_EQ(list->cell(2, 4), u8("Р=5.5000")); // a leftover value on the first row
}

// A counter run names the flow flags and values by the flow, and bits 43 and 58
// carry their words.
TEST(DailyAlarmsV38Counter, FlowWordsOfACounterRun)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nswap=1\ncount1=1"));
    computer.setRequest('L', 1);
    computer.setReply({0x55, 5, 9, 0x94, 0x01});
    // Flags above 31 need 1ull, because a shift of a 32-bit 1 that far is undefined.
    QByteArray record = situationV38((1ull << 27) | (1ull << 38) | (1ull << 43) | (1ull << 58) | (1ull << 62),
                                     {floatBytes(0.9f, false), floatBytes(5.5f, false), kNan, kNan});
    // The builder writes the date month first, but firmware 45 expects the year first.
    record.replace(0, 3, raw({24, 3, 14}));
    record.replace(18, 4, floatBytes(0.9f, false));
    record.replace(22, 4, floatBytes(5.5f, false));
    // Bytes 34 to 45 are rewritten least significant byte first to suit swap=1: 60 seconds, then
    // the volumes expected in columns 6 and 7.
    record.replace(34, 12, le32(60) + floatBytes(7.0f, false) + floatBytes(8.0f, false));
    computer.setArchive(record);
    DialogDriver view(makeDailyAlarmArchiveV38(computer.channel(), computer.context()));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 8);
    EXPECT_EQ(list->caption(6), u8("Q (ру),м3 при АС"));
    // Five flags are set yet four rows are expected, the last one holding two texts joined without
    // a separator.
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24  09:05:07"));
    EXPECT_EQ(list->cell(0, 3), u8("Qv > Qmax л"));
    EXPECT_EQ(list->cell(0, 4), u8("Qv=0.9000"));
    EXPECT_EQ(list->cell(0, 6), u8("7.0000"));
    EXPECT_EQ(list->cell(0, 7), u8("8.0000"));
    EXPECT_EQ(list->cell(1, 3), u8("Деление на ноль или знач. расх. NAN"));
    EXPECT_EQ(list->cell(1, 4), u8("Kс=5.5000"));
    EXPECT_EQ(list->cell(2, 3), u8("Нарушены условия расчета F"));
    EXPECT_EQ(list->cell(3, 3), u8("dР на константеQv на константе"));
}

TEST(DailyAlarms, CosvariDaysWithoutTime)
{
    StandInChannel computer(QStringLiteral("type=COSVARI\nnVersPO=5"));
    computer.setRequest('L', 2);
    computer.setReply({0x55, 9, 9, 0x94, 0x02});
    // The request flag is good for one opening: it is set here and must be false once the dialog
    // has been built.
    computer.channel().work().chain.dailyAlarmDaily = true;
    // Only the low bits of the day byte count, so 0xEE still gives day 14. The top bit of a
    // duration means half a second: 0x80000000 | 3600 reads 01:00:00.5, while whole seconds are
    // padded with two spaces.
    computer.setArchive(raw({3, 0xEE, 24}) + floatBytes(10.0f, false) + floatBytes(20.0f, false) +
                        floatBytes(0.0f, false) + le32(3661) + le32(0x80000000u | 3600) + le32(0));
    DialogDriver view(makeDailyAlarmArchive(computer.channel(), computer.context()));
    EXPECT_FALSE(computer.channel().work().chain.dailyAlarmDaily);
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Cosvari 9, Run 2 : суточные аварийные данные"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(rowCells(list, 0), QStringList({u8("14.03.24 "), u8("10.000"), u8("20.000"), u8("0.0"), u8("01:01:01  "),
                                              u8("01:00:00.5"), u8("00:00:00  ")}));
}

TEST(DailyAlarms, SituationsMarkOpenEndsOfFunction148)
{
    StandInChannel computer(QStringLiteral("type=DELVANE\nnVersPO=30\npassw_const=1"));
    computer.setRequest('L', 1);
    computer.setReply({0x55, 5, 9, 148, 0x01});
    ASSERT_EQ(computer.channel().GetRecordSize(), 30);
    // Ten header bytes, two floats and three durations make the 30 bytes asserted above.
    QByteArray open = raw({3, 14, 24, 9, 5, 7, 10, 30, 0, 0xFF}) + floatBytes(1.5f, true) + floatBytes(2.5f, true) +
                      raw({0, 0, 0, 60}) + raw({0, 0, 0, 0}) + raw({0, 0, 0, 1});
    QByteArray closed = open;
    // Bit 0x80 of the end hour marks a finished situation. The plain 10 is shown as "10:30:00 *",
    // while 0x8B gives 11:30:00 without the star.
    closed[6] = static_cast<char>(0x80 | 11);
    computer.setArchive(open + closed);
    DialogDriver view(makeDailyAlarmArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 1 : суточные аварийные данные"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->caption(3), u8("Длит. пост. на несанкц. конст."));
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(rowCells(list, 0), QStringList({u8("14.03.24  09:05:07"), u8("10:30:00 *"), u8("1.5000"),
                                              u8("00:01:00  "), u8("00:00:00  "), u8("00:00:01  ")}));
    EXPECT_EQ(list->cell(1, 1), u8("11:30:00"));
}

TEST(DailyAlarms, DaySummariesOfACounterRun)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=36\nswap=1\ncount1=1"));
    computer.setRequest('L', 1);
    computer.setReply({0x55, 5, 9, 0x94, 0x01});
    ASSERT_EQ(computer.channel().GetRecordSize(), 80);
    QByteArray record = raw({3, 14, 24, 10}) + floatBytes(100.0f, false) + floatBytes(90.0f, false);
    // Each group adds 12 bytes and four columns: a duration, two times of day and a 16-bit count.
    // Group g starts at column 3 + 4g, so the last one covers columns 19 to 22 and its count is 4.
    for (int group = 0; group < 5; ++group)
        record += le32(120) + raw({1, 2, 3, 4, 5, 6}) + raw({group, 0});
    // The integer counts tens of millions and the float is the rest: 2 * 10000000 + 5 gives
    // 20000005.00.
    record += le32(2) + floatBytes(5.0f, false);
    computer.setArchive(record);
    DialogDriver view(makeDailyAlarmArchive(computer.channel(), computer.context()));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 24);
    EXPECT_EQ(list->caption(19), u8("(АС5)Длит. раб. с АС при расх. < min"));
    EXPECT_EQ(list->caption(23), u8("Q с нач. набл.(ру)"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24  10:00:00"));
    EXPECT_EQ(list->cell(0, 2), u8("90.000"));
    EXPECT_EQ(list->cell(0, 3), u8("00:02:00  "));
    EXPECT_EQ(list->cell(0, 4), u8("01:02:03"));
    EXPECT_EQ(list->cell(0, 5), u8("04:05:06"));
    EXPECT_EQ(list->cell(0, 22), u8("4"));
    EXPECT_EQ(list->cell(0, 23), u8("20000005.00"));
}

TEST(GasCompositionArchive, ValuesByTheirFlags)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40"));
    computer.setRequest('F', 2);
    computer.setReply({0x55, 5, 9, 0x90, 0x02});
    QByteArray record = raw({3, 14, 24, 9, 5, 7});
    // Most significant byte first: the flags sit in the last byte of each value.
    const auto flagged = [](float value, int flags) {
        QByteArray bytes = floatBytes(value, true);
        // The flags replace the two lowest mantissa bits, a change too small to show in the
        // printed decimals.
        bytes[3] = static_cast<char>((bytes[3] & ~0x03) | flags);
        return bytes;
    };
    // Flag 1 appends a quote mark, flag 3 a space, and flag 2 puts a dash in place of the number.
    record += flagged(95.5f, 0x01) + flagged(1.25f, 0x03) + flagged(0.5f, 0x02);
    // Zeros fill the record up to 114 bytes; the cells they produce are not compared.
    record.resize(114, '\0');
    computer.setArchive(record);
    DialogDriver view(makeGasCompositionArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 2 : Состав газа "));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 25);
    EXPECT_EQ(list->caption(24), u8("Плотность, кг/м3"));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24"));
    EXPECT_EQ(list->cell(0, 1), u8("09:05:07"));
    EXPECT_EQ(list->cell(0, 2), u8("95.500\""));
    EXPECT_EQ(list->cell(0, 3), u8("1.2500 "));
    EXPECT_EQ(list->cell(0, 4), u8("-"));
}

} // namespace
} // namespace qm::scanner
