/*
 * Checks the daily archive dialogs of several firmware and board layouts by placing known values
 * at fixed byte offsets and comparing captions, widths and cells. Settings text and request come
 * first because they determine the record size; the reply and the archive follow, and the dialog
 * is made last. Several tests feed the same day record to differently configured computers, so a
 * difference in columns comes from the settings alone. A value that has no column under some
 * settings still occupies its bytes.
 */
#include "archivefixture.h"
#include "scanner/views/archiveviews.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::scanner {
namespace {

using namespace testing;

QString u(const char *text) { return QString::fromUtf8(text); }
// Turns UTF-8 literals into a QStringList, so that a whole row or header is compared at once and a
// failure prints both lists.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << u(text);
    return out;
}

// The day's fields of firmware 38..44 from byte `s` on (s = 1 on a Delvane device),
// most significant byte first.
QByteArray v38Day(int size, int s)
{
    // The date stays at byte 0 whatever `s` is; only the values move. The hour 0x8A is 10 with bit
    // 0x80 set, and it is shown as 10:00:00. The final count is cut to the room left: with size 54
    // it keeps both bytes for s = 0 but only the first for s = 1.
    return record(size, {3, 14, 24, 0x8A},
                  {{s + 4, be(1250.5f)}, {s + 8, be(250.25f)}, {s + 12, be(5.5f)}, {s + 16, be(12.75f)},
                   {s + 20, be(0.75f)}, {s + 24, be(2.5f)}, {s + 28, be(3.25f)}, {s + 32, int32Bytes(3725, true)},
                   {s + 36, int32Bytes(60, true)}, {s + 40, int32Bytes(3, true)}, {s + 44, be(12.5f)},
                   {s + 48, int32Bytes(1200, true)}, {s + 52, int16Bytes(4, true).left(std::min(2, size - s - 52))}});
}

TEST(MireldaDailyArchiveV38View, CounterRunWithDensity)
{
    // The substance setting brings in the density column; the firmware 45 counter run below, which
    // lacks it, shows none. The counter setting adds the alarm volume at working conditions and
    // the counter reading.
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40\nnPlat=21\ncount1=1\nsubstance1=condensat-auto"));
    computer.setRequest('d', 1);
    // The size can be asked for only after setRequest, since it belongs to the requested archive.
    // Here the count in bytes 52 and 53 ends the record exactly.
    ASSERT_EQ(computer.channel().GetRecordSize(), 54);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    computer.setArchive(v38Day(54, 0));
    DialogDriver view(makeMireldaDailyArchiveV38(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : суточные данные"));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "Q СУ без АС", "Объем при РУ", "Давление", "Температура", "Плотность",
                     "Q СУ при АС", "Q РУ при АС", "Длит.раб.при АС", "Длит.раб.при Qстоп<Qv<Qminл",
                     "Показ.сч. на кон.сут.", "Индекс зап. АС", "Колич. зап. АС"}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({105, 70, 90, 70, 80, 70, 80, 80, 100, 120, 110, 100, 100}));
    // 3725 seconds read 01:02:05. The counter reading joins two fields: the integer counts tens of
    // thousands and the float is the rest, so 3 and 12.5 give 3 * 10000 + 12.5 = 30012.50.
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  10:00:00", "1250.50", "250.250", "5.5000", "12.750", "0.7500", "2.5000", "3.2500",
                     "01:02:05  ", "00:01:00  ", "30012.50", "1200", "4"}));
}

// A run without counter shows neither the working-conditions alarm volume nor the
// counter reading; a gas run without density input has no density column either.
TEST(MireldaDailyArchiveV38View, RunWithoutCounterOrDensity)
{
    // The bytes are those of the counter run above, so 0.75, 3.25 and the counter pair are present
    // in the record but must not reach the list.
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40\nnPlat=21"));
    computer.setRequest('d', 1);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    computer.setArchive(v38Day(54, 0));
    DialogDriver view(makeMireldaDailyArchiveV38(computer.channel(), computer.context()));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "Q СУ без АС", "Перепад", "Давление", "Температура", "Q СУ при АС",
                     "Длит.раб.при АС", "Длит.раб.при dPотс<dP<dPmin", "Индекс зап. АС", "Колич. зап. АС"}));
    // Column 5 is the first one after the temperature, where the skipped density would otherwise
    // shift the cells.
    EXPECT_EQ(row(view.dialog(), 0).mid(5), texts({"2.5000", "01:02:05  ", "00:01:00  ", "1200", "4"}));
}

// A Delvane device reads every value one byte later; its records are walked by the
// 54 bytes the channel declares, so the count that would need byte 55 stays empty.
TEST(MireldaDailyArchiveV38View, DelvaneValuesLieOneByteLater)
{
    StandInChannel computer(QStringLiteral("type=DELVANE\nnVersPO=40\nnPlat=21"));
    computer.setRequest('d', 1);
    const int size = computer.channel().GetRecordSize();
    ASSERT_EQ(size, 54);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    // Two records are needed to check the step: advancing by 55 bytes instead of 54 would spoil
    // the second row. They also check that the count does not run over the end, as byte 53 (0)
    // joined with the next record's first byte (3) would show 3 in the first row.
    computer.setArchive(v38Day(size, 1) + v38Day(size, 1));
    DialogDriver view(makeMireldaDailyArchiveV38(computer.channel(), computer.context()));
    ASSERT_EQ(listOf(view.dialog())->rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(row(view.dialog(), r), texts({"14.03.24  10:00:00", "1250.50", "250.250", "5.5000", "12.750",
                                                "2.5000", "01:02:05  ", "00:01:00  ", "1200", ""}));
}

TEST(MireldaDailyArchiveV45View, YearFirstDayOfACounterRun)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nnPlat=21\ncount1=1"));
    computer.setRequest('d', 1);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    QByteArray day = v38Day(54, 0);
    // Year, month, day. The month is taken from the low four bits, so 0xF3 is still March. The
    // values keep their most significant byte first, since there is no swap setting.
    day.replace(0, 3, QByteArray("\x18\xF3\x0E", 3));
    computer.setArchive(day);
    DialogDriver view(makeMireldaDailyArchiveV45(computer.channel(), computer.context()));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "Q СУ без АС", "Объем при РУ", "Давление", "Температура", "Q СУ при АС",
                     "Q РУ при АС", "Длит.раб.при АС", "Длит.раб.при Qстоп<Qv<Qminл", "Показ.сч. на кон.сут.",
                     "Индекс зап. АС", "Колич. зап. АС"}));
    // The columns match those of the older firmware without density, but some are wider: 170
    // instead of 120 for the low-flow duration, for example.
    EXPECT_EQ(widths(view.dialog()), QList<int>({105, 80, 90, 70, 80, 80, 80, 100, 170, 120, 100, 100}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  10:00:00", "1250.50", "250.250", "5.5000", "12.750", "2.5000", "3.2500",
                     "01:02:05  ", "00:01:00  ", "30012.50", "1200", "4"}));
}

// Records of firmware 37 on board 21 (61 bytes), older counter format.
QByteArray reverseDay(int endHour)
{
    // Start and end times take bytes 0 to 8, so the values begin at byte 9. Bytes 29 and 30 hold
    // no value here, which puts the following fields at odd offsets up to the count that closes
    // the 61 bytes. The density at byte 25 has no column in the tests using this record.
    return record(61, {3, 14, 24, 10, 0, 0, endHour, 0, 0},
                  {{9, be(1250.5f)}, {13, be(250.25f)}, {17, be(5.5f)}, {21, be(12.75f)}, {25, be(0.75f)},
                   {31, be(2.5f)}, {35, be(3.25f)}, {39, int32Bytes(3725, true)}, {43, int32Bytes(60, true)},
                   {47, int32Bytes(3, true)}, {51, be(12.5f)}, {55, int32Bytes(1200, true)}, {59, int16Bytes(4, true)}});
}

TEST(MireldaDailyArchiveReverseView, OlderCounterFormatMarksAnIncompleteDay)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=37\nnPlat=21\ncount1=1"));
    computer.setRequest('d', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 61);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    // The two days differ only in bit 0x80 of the end hour: set, the day is complete; clear, the
    // end time gets a star.
    computer.setArchive(reverseDay(0x8A) + reverseDay(0x0A));
    DialogDriver view(makeMireldaDailyArchiveReverse(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : суточные данные"));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "Конец записи", "Объем при СУ без АС", "Объем при РУ", "Давление",
                     "Температура", "V СУ при АС", "V РУ при АС", "Длит.раб.при АС", "Длит.раб.при Qстоп<Qv<Qminл",
                     "Показ.сч. на кон.сут.", "Индекс зап. АС", "Колич. зап. АС"}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  10:00:00", "10:00:00", "1250.50", "250.250", "5.5000", "12.750", "2.5000", "3.2500",
                     "01:02:05  ", "00:01:00  ", "30012.50", "1200", "4"}));
    EXPECT_EQ(row(view.dialog(), 1).value(1), QLatin1String("10:00:00 *"));
}

TEST(MireldaDailyArchiveReverseView, ReverseVolumesOfACounterRun)
{
    // With ostrev=1 the fields at bytes 31 and 35 are captioned as reverse volumes instead of
    // alarm volumes, and the duration and alarm record columns disappear.
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=37\nnPlat=21\ncount1=1\nostrev=1"));
    computer.setRequest('d', 1);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    computer.setArchive(reverseDay(0x8A));
    DialogDriver view(makeMireldaDailyArchiveReverse(computer.channel(), computer.context()));
    // The start and end columns are skipped, as they do not depend on the setting.
    EXPECT_EQ(captions(view.dialog()).mid(2),
              texts({"Объем при СУ", "Объем при РУ", "Давление", "Температура", "Обратный объем при СУ",
                     "Обратный объем при РУ", "Показ.сч. на кон.сут."}));
    EXPECT_EQ(widths(view.dialog()).mid(6), QList<int>({150, 150, 140}));
    EXPECT_EQ(row(view.dialog(), 0).mid(6), texts({"2.5000", "3.2500", "30012.50"}));
}

// Bit 0x10 of b65 (the newer counter format) lays out headers and cells alike,
// with or without reverse volumes.
TEST(MireldaDailyArchiveReverseView, NewerCounterFormat)
{
    for (const char *reverse : {"0", "1"}) {
        // Names the ostrev value in a failure message, since both passes run the same checks.
        SCOPED_TRACE(reverse);
        StandInChannel computer(
            QStringLiteral("type=MIRELDA\nnVersPO=37\nnPlat=21\ncount1=1\nb65=16\nostrev=%1").arg(reverse));
        computer.setRequest('d', 1);
        computer.setReply({0x55, 5, 30, 148, 0x01});
        // The counter pair lies at bytes 29 and 33 in this format, not at 47 and 51. Just these
        // two fields are filled, because the last cell is the only one compared.
        computer.setArchive(record(61, {3, 14, 24, 10, 0, 0, 0x8A}, {{29, int32Bytes(3, true)}, {33, be(12.5f)}}));
        DialogDriver view(makeMireldaDailyArchiveReverse(computer.channel(), computer.context()));
        // Both passes expect the same seven captions, so ostrev has no effect on the columns in
        // this format.
        EXPECT_EQ(captions(view.dialog()),
                  texts({"Начало записи", "Конец записи", "Объем при СУ ", "Объем при РУ", "Давление",
                         "Температура", "Показ.сч. на кон.сут."}));
        EXPECT_EQ(row(view.dialog(), 0).last(), QLatin1String("30012.50"));
    }
}

TEST(MireldaDailyArchiveP26View, OptionalValuesAndCounterReading)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=37\nnPlat=26\ncmd8b96=8\ncount1=1"));
    computer.setRequest('d', 1);
    ASSERT_EQ(computer.channel().GetRecordSize(), 45);
    computer.setReply({0x55, 5, 30, 148, 0x01});
    // The fields at bytes 13, 17 and 21 are left out and read as zero, which is printed as "0.0"
    // without the usual decimals. The values at bytes 25 and 33 are set to show that they stay
    // hidden: of the optional ones, only 33.5 from byte 29 has a column.
    computer.setArchive(record(45, {3, 14, 24, 10, 0, 0, 10, 0, 0},
                               {{9, be(1250.5f)}, {25, be(0.75f)}, {29, be(33.5f)}, {33, be(2048.0f)},
                                {37, int32Bytes(3, true)}, {41, be(12.5f)}}));
    DialogDriver view(makeMireldaDailyArchiveP26(computer.channel(), computer.context()));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "Конец записи", "Объем при СУ", "Объем при РУ", "Давление", "Температура",
                     "Теплотворн., Мдж/м3", "Показ.сч. на кон.сут."}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({105, 105, 70, 90, 70, 80, 90, 110}));
    // The end hour is a plain 10 without bit 0x80, yet no star follows: this view does not mark
    // incomplete days as the reverse view does.
    EXPECT_EQ(row(view.dialog(), 0), texts({"14.03.24  10:00:00", "10:00:00", "1250.50", "0.0", "0.0", "0.0",
                                            "33.500", "30012.50"}));
}

} // namespace
} // namespace qm::scanner
