#include "scanner/views/alarmviews.h"

#include "dialogharness.h"
#include "scanner/views/alarmtexts.h"
#include "scanner/views/reportlist.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

// Points into the array's own buffer, so the array has to outlive the call that reads it. The
// tests pass named values or table rows, not temporaries.
const std::uint8_t *bytes(const QByteArray &field)
{
    return reinterpret_cast<const std::uint8_t *>(field.constData());
}

// Looks the list up by its control name. The list belongs to the dialog, so the pointer is good
// while the dialog lives.
ReportList *listOf(const DialogDriver &view)
{
    return view.dialog()->findChild<ReportList *>(controlName(kResultListId));
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

struct TextCase {
    int code;
    int input;
    QByteArray value;
    const char *text;
};

TEST(TarvenixAlarmTexts, CodesWithTheirInputsAndValues)
{
    // Tarvenix values are least significant byte first. Decimals shrink as the number grows: 12.5
    // prints as 12.500 here, while 2.5 prints as 2.5000 in the list test below. Codes 4 and 135
    // take the value as a small number that picks a word, so 2 means a power failure and 3, having
    // no word, leaves the text ending after the dash. An input without a name leaves a gap, and a
    // code without a text prints as its number alone.
    const QByteArray value = floatBytes(12.5f, false);
    const TextCase cases[] = {
        {0, 1, value, "(000) Ошибка входа - температура - перезаписано"},
        {2, 0, value, "(002) Нижняя отсечка в норме"},
        {3, 2, value, "(003) Ручное вмешательство - DP = 12.500 - текущее"},
        {4, 0, QByteArray("\x05\0\0\0", 4), "(004) Отчет загружен в CHIT - месячный"},
        {131, 4, value, "(131) Ручное вмешательство - верхний DP - установлено в 12.500"},
        {135, 0, QByteArray("\x02\0\0\0", 4), "(135) Система - сбой по питанию"},
        {135, 0, QByteArray("\x03\0\0\0", 4), "(135) Система - "},
        {137, 5, value, "(137) Вход заморожен -  = 12.500"},
        {139, 0, value, "(139) Отношение DP/P не в норме"},
        {12, 0, value, "(012)"},
        {140, 0, value, "(140)"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TarvenixAlarmText(c.code, c.input, bytes(c.value)), u8(c.text)) << c.code;
}

struct MireldaCase {
    int code;
    int point;
    int run;
    MireldaAlarmFlags flags;
    const char *text;
};

TEST(MireldaAlarmTexts, CodesByTheirConditions)
{
    // The value is most significant byte first, which is why all the flag sets below have swap on.
    // 1500.25 is 44 BB 88 00 in that order, the very bytes the rows with raw data expect.
    const QByteArray value = floatBytes(1500.25f, true);
    const MireldaAlarmFlags plain{.swap = true};
    const MireldaAlarmFlags counter{.counterRun = true, .swap = true};
    const MireldaAlarmFlags eeprom{.eeprom = true, .swap = true};
    const MireldaAlarmFlags eeprom25{.eeprom = true, .noless25 = true, .swap = true};
    const MireldaAlarmFlags compressOff{.compressOff = true, .swap = true};
    const MireldaAlarmFlags board21{.swap = true, .platform = 21};
    // Rows that share a code show what else decides the text. Codes 2 and 134 speak of flow on a
    // counter run and of differential pressure otherwise. Code 15 names a reinitialization in the
    // rows with eeprom set, the point choosing which one, and a temperature limit in the plain
    // row. In several pairs the code with 128 added reports the opposite change, as 15 and 143 do.
    // A point without a name leaves a blank, as in the rows for 128 and 145.
    const MireldaCase cases[] = {
        {0, 39, 0, plain, "(000) Опрос ТосТг в норме, конец ЗПЗ. Объем = 1500.25 м3"},
        {128, 48, 0, plain, "(128) Опрос  не в норме, начало ЗПЗ. Объем = 1500.25 м3"},
        {2, 0, 0, counter, "(002) Расход стал выше или равен Qmin (норма)"},
        {2, 0, 0, plain, "(002) Перепад стал выше значения отсечки (норма)"},
        {134, 0, 0, counter, "(134) Расход стал выше верхнего предела измерений"},
        {134, 0, 0, plain, "(134) Перепад стал выше верхнего предела измерений"},
        {15, 25, 255, eeprom25, "(015) Реинициализация резерв"},
        {15, 60, 255, eeprom25, "(015) Реинициализация рестарт Вычислителя"},
        {15, 7, 1, eeprom25, "(015) Реинициализация объема с начала суток. Объем = 1500.25 м3"},
        {15, 12, 255, eeprom, "(015) Реинициализация объема за предыдущие сутки"},
        {15, 3, 0, plain, "(015) Температура стала выше -40 град. C"},
        {143, 0, 0, plain, "(143) Температура стала ниже -40 град. C"},
        {17, 1, 0, plain, "(017) Конец неисправности Замыкание линии счетчика"},
        {145, 3, 0, plain, "(145) Начало неисправности "},
        {25, 0, 0, compressOff, "(025) Абсолютное давление стало ниже 80 кГс/см2"},
        {153, 0, 0, plain, "(153) Абсолютное давление стало выше 117.68 кГс/см2"},
        {46, 0, 0, board21, "(046) Аккумулятор в норме. Объем = 1500.25 м3"},
        {174, 0, 0, plain, "(174) Аккумулятор КВВ разряжен Объем = 1500.25 м3"},
        {38, 0, 0, plain, "(038) Конец  использования НСХП канала Д/Т/ПД. Объем = 1500.25 м3"},
        {187, 60, 0, plain, "(187) Расч. частота на имп. выходе 48 выше макс. Объем = 1500.25 м3"},
        {194, 3, 0, plain, "(194) Ультразвуковой счетчик: появилась ошибка группы 3"},
        {55, 31, 0, plain, "(055) АЦП стало >= НМП (норма)"},
        {135, 0, 0, plain, "(135) Выключено питание вычислителя"},
        {37, 2, 0, plain, "(037) Точка: ПД   Данные: 44 BB 88 00"},
        {149, 1, 0, plain, "(149) Точка: Т   Данные: 44 BB 88 00"},
        {71, 0, 0, plain, "(071) Точка: Д   Данные: 44 BB 88 00"},
        {198, 0, 0, plain, "(198) Точка: Д   Данные: 44 BB 88 00"},
    };
    // A failure prints the code, which several rows share; the expected text in the message tells
    // them apart.
    for (const MireldaCase &c : cases)
        EXPECT_EQ(MireldaAlarmText(c.code, c.point, c.run, bytes(value), c.flags), u8(c.text)) << c.code;
}

TEST(MireldaAlarmTexts, CodeSevenSaysWhyTheComputerStarted)
{
    // The cause stands in the first byte of the value: 1 is a program restart, and 3 has no text,
    // so a question mark takes its place.
    const MireldaAlarmFlags flags;
    const std::uint8_t restart[4] = {1, 0, 0, 0};
    const std::uint8_t unknown[4] = {3, 0, 0, 0};
    EXPECT_EQ(MireldaAlarmText(7, 0, 0, restart, flags), u8("(007) Рестарт программы вычислителя"));
    EXPECT_EQ(MireldaAlarmText(7, 0, 0, unknown, flags), u8("(007) ?"));
}

TEST(CosvariAlarmTexts, EndAndStartOfEachCondition)
{
    // Bit 0x80 tells the two sides of a condition apart: 0x0190 is the temperature above the limit
    // and 0x0110 the temperature below it. The code is padded to four hex digits, so 3 prints as
    // 0003, and a code without a text keeps the space after the bracket.
    EXPECT_EQ(CosvariAlarmText(0x0190), u8("[0190] Температура больше 87°С, GERG91-мод"));
    EXPECT_EQ(CosvariAlarmText(0x0110), u8("[0110] Температура меньше 87°С, GERG91-мод"));
    EXPECT_EQ(CosvariAlarmText(0x0087), u8("[0087] Питание выключено"));
    EXPECT_EQ(CosvariAlarmText(0x0880), u8("[0880] Ошибка опроса датчика нижнего перепада давления, начало ЗПЗ"));
    EXPECT_EQ(CosvariAlarmText(3), u8("[0003] "));
    EXPECT_EQ(CosvariAlarmText(0x0083), u8("[0083] "));
}

// Builds one record from its head, its value right after the head, and zeros up to the size. The
// length of the head therefore fixes the offset of the value: nine bytes put it at 9 and fill a
// 13-byte record exactly. A head that is too long would have the end of the value cut off.
QByteArray alarmRecord(std::initializer_list<int> head, const QByteArray &value, int size)
{
    QByteArray record;
    for (const int byte : head)
        record.append(static_cast<char>(byte));
    record.append(value);
    record.resize(size, '\0');
    return record;
}

TEST(AlarmLists, TarvenixRowsWithTheWholeRunByteInTheTitle)
{
    StandInChannel computer(QStringLiteral("type=TARVENIX"));
    computer.setRequest('a', 1);
    // The run byte 0x10 must show as 16. The Mirelda and Cosvari tests below send 0x22 and 0x31
    // and expect runs 2 and 1, the low four bits.
    computer.setReply({0x55, 7, 9, 0x8A, 0x10});
    // The last head byte is the run of the record, and 255 has to read as all runs in the third
    // column.
    computer.setArchive(alarmRecord({3, 14, 24, 9, 5, 7, 131, 7, 255}, floatBytes(2.5f, false), 13));
    DialogDriver view(makeTarvenixAlarms(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Tarvenix 7, Run 16 : аварии"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->columnWidth(1), 370);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24  09:05:07"));
    EXPECT_EQ(list->cell(0, 1), u8("(131) Ручное вмешательство - DP - установлено в 2.5000"));
    EXPECT_EQ(list->cell(0, 2), u8("Все"));
}

// Code 149 is left out unless [groups] alarm149; the shown rows have no gaps.
TEST(AlarmLists, MireldaHidesCode149UnlessAsked)
{
    const QByteArray value = floatBytes(10.0f, true);
    // The hidden code sits in the middle, so leaving it out must move the third record up to row 1
    // without an empty row. That record stores run 2 and shows 3, as runs count from zero in these
    // records.
    const QByteArray records = alarmRecord({3, 14, 24, 9, 5, 7, 5, 0, 0}, value, 13) +
                               alarmRecord({3, 14, 24, 9, 6, 0, 149, 1, 1}, value, 13) +
                               alarmRecord({3, 15, 24, 0, 0, 1, 133, 0, 2}, value, 13);
    for (const bool shown : {false, true}) {
        StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=30"), 5,
                                shown ? QStringLiteral("alarm149=1") : QString());
        computer.setRequest('a', 2);
        computer.setReply({0x55, 5, 9, 0x8A, 0x22});
        computer.setArchive(records);
        DialogDriver view(makeMireldaAlarms(computer.channel(), computer.context()));
        EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 2 : аварии"));
        ReportList *list = listOf(view);
        ASSERT_EQ(list->rowCount(), shown ? 3 : 2);
        EXPECT_EQ(list->cell(0, 1), u8("(005) Напряжение питания в норме"));
        EXPECT_EQ(list->cell(shown ? 2 : 1, 0), u8("15.03.24  00:00:01"));
        EXPECT_EQ(list->cell(shown ? 2 : 1, 2), u8("3"));
        if (shown) {
            // Code 149 prints its value as raw bytes, and 10.0 is 41 20 00 00 with the most
            // significant byte first.
            EXPECT_EQ(list->cell(1, 1), u8("(149) Точка: Т   Данные: 41 20 00 00"));
        }
    }
}

// From firmware 45 a record is 14 bytes, its date year first, its value one byte on.
TEST(AlarmLists, MireldaFirmware45ReadsYearFirstAndTheShiftedValue)
{
    // With swap=1 the values arrive least significant byte first, hence the false given to
    // floatBytes below.
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45\nswap=1"));
    computer.setRequest('a', 1);
    computer.setReply({0x55, 5, 9, 0x8A, 0x01});
    // The record is built for this size, so a different one stops the test before the archive is
    // filled.
    ASSERT_EQ(computer.channel().GetRecordSize(), 14);
    // The filler 0xEE at byte 9 is where the value starts in the 13-byte layout. Reading from
    // there would mix it into the number and the volume would not come out as 75.500.
    computer.setArchive(alarmRecord({24, 3, 14, 9, 5, 7, 8, 0, 0, 0xEE}, floatBytes(75.5f, false), 14));
    DialogDriver view(makeMireldaAlarms(computer.channel(), computer.context()));
    ASSERT_EQ(listOf(view)->rowCount(), 1);
    EXPECT_EQ(listOf(view)->cell(0, 0), u8("14.03.24  09:05:07"));
    EXPECT_EQ(listOf(view)->cell(0, 1), u8("(008) Корректный расчет Кш стал возможным. Объем = 75.500 м3"));
}

TEST(AlarmLists, CosvariShowsTheHexCodeAndTheVolume)
{
    StandInChannel computer(QStringLiteral("type=COSVARI\nnVersPO=5"));
    computer.setRequest('a', 1);
    computer.setReply({0x55, 9, 9, 0x8A, 0x31});
    // The code takes two bytes, low byte first: 90 01 is 0x0190. The volume follows at byte 9 and
    // has a column of its own.
    computer.setArchive(alarmRecord({3, 14, 24, 9, 5, 7, 0x90, 0x01, 0}, floatBytes(321.5f, false), 13));
    DialogDriver view(makeCosvariAlarms(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Cosvari 9, Run 1 : аварии"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->caption(2), u8("Объем, м3"));
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24 09:05:07"));
    EXPECT_EQ(list->cell(0, 1), u8("[0190] Температура больше 87°С, GERG91-мод"));
    EXPECT_EQ(list->cell(0, 2), u8("321.500"));
}

} // namespace
} // namespace qm::scanner
