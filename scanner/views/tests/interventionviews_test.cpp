/*
 * Checks how stored interventions, the changes made to a computer's settings, become readable
 * rows. The first tests call the name and value functions directly with a code and four-byte
 * fields. The last ones send 16-byte records through a StandInChannel into the list dialogs, where
 * stamp, name, old value and new value meet in one row. One code can have another name, text or
 * byte order in another computer family, so expected texts can't be carried over between them.
 */
#include "scanner/views/interventionviews.h"

#include "dialogharness.h"
#include "scanner/views/interventiontexts.h"
#include "scanner/views/reportlist.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Finds the list by its object name and gives a null pointer when there is none. The list belongs
// to the dialog's children, so the result must not be used once the dialog is gone.
ReportList *listOf(const DialogDriver &view)
{
    return view.dialog()->findChild<ReportList *>(controlName(kResultListId));
}

// Takes int so that values such as 0xFF can be listed without a narrowing error. Zero bytes are
// kept as data and do not end the field.
QByteArray raw(std::initializer_list<int> bytes)
{
    QByteArray field;
    for (const int byte : bytes)
        field.append(static_cast<char>(byte));
    return field;
}

// Lends a pointer into the array and copies nothing. With a temporary, as in at(raw({...})), it
// holds until the end of the full expression, long enough for the call it is passed to, but it
// must not be stored.
const std::uint8_t *at(const QByteArray &field)
{
    return reinterpret_cast<const std::uint8_t *>(field.constData());
}

// A record: stamp (month, day, year or year, month, day), code, run, old, new.
QByteArray interventionRecord(std::initializer_list<int> head, const QByteArray &oldValue, const QByteArray &newValue)
{
    // Nothing is padded: eight head bytes and two four-byte values make 16, and a shorter argument
    // would shift all that follows.
    return raw(head) + oldValue + newValue;
}

TEST(InterventionNames, TarvenixFamilyByTypeAndKtr3coeff)
{
    EXPECT_EQ(TarvenixParamNames(12), u8("(012) Тип отбора давления"));
    // A code without a name gives either an empty text, as here, or just its number, as Brastow 14
    // does. QString() also equals an empty text that is not null.
    EXPECT_EQ(TarvenixParamNames(18), QString());
    EXPECT_EQ(QuindleParamNames(20, false), u8("(020) КТР материала трубопровода"));
    EXPECT_EQ(QuindleParamNames(20, true), u8("(020) Коэфф. Ae ТР материала т/п"));
    EXPECT_EQ(QuindleParamNames(138, false), u8("(138) Спящий режим"));
    EXPECT_EQ(QuindleParamNames(137, false), u8("(137) Контрольный объем, м3"));
    EXPECT_EQ(BrastowParamNames(14), u8("(014)"));
    EXPECT_EQ(BrastowParamNames(30), u8("(030) Нулевая точка калибр. ПДВ"));
    EXPECT_EQ(BrastowParamNames(31), QString());
}

TEST(InterventionNames, CosvariAndMireldaWithTheirVariants)
{
    EXPECT_EQ(CosvariParamNames(19, true), u8("[019] Эквивалентная шероховатость тр., мм"));
    EXPECT_EQ(CosvariParamNames(19, false), u8("[019] Шероховатость трубопровода, мм"));
    EXPECT_EQ(CosvariParamNames(90, false), u8("[090]"));
    const QByteArray none(4, '\0');
    // plain leaves the flags at their defaults and all sets the three together, so the checks
    // below compare whole variants, not single flags.
    const MireldaNameFlags plain;
    const MireldaNameFlags all{.counterRun = true, .gost2005 = true, .version38OrBoard21 = true};
    EXPECT_EQ(MireldaParamNames(90, at(none), at(none), plain), u8("(090)"));
    EXPECT_EQ(MireldaParamNames(23, at(none), at(none), plain), u8("(023) Коэффициент Ce для КТР СУ *10-12"));
    EXPECT_EQ(MireldaParamNames(23, at(none), at(none), all), u8("(023) Коэффициент a2 для КТР СУ"));
    // The number shown need not be the code: 37 is listed as (201). The blank at the end is part
    // of the expected name.
    EXPECT_EQ(MireldaParamNames(37, at(none), at(none), all),
              u8("(201) Объем, меньший 10000 м3, в показаниях счетчика "));
    EXPECT_EQ(MireldaParamNames(37, at(none), at(none), plain),
              u8("(201) Объем, меньший 10 млн. м3, в показаниях счетчика "));
    EXPECT_EQ(MireldaParamNames(183, at(none), at(none), all), u8("(183) Константа Q "));
    EXPECT_EQ(MireldaParamNames(155, at(none), at(none), plain), u8("(155) Константа ПД (санкц. изм.)"));
}

TEST(InterventionNames, MireldaNamesComposedFromTheValues)
{
    struct Case {
        int code;
        QByteArray oldValue, newValue;
        const char *name;
    };
    const QByteArray none(4, '\0');
    // Codes that put a parameter on a constant (144, 179) take its name from the old field, those
    // that lift the constant (145, 180) from the new one. In 178 the byte is a set of bits: 13 is
    // 8 + 4 + 1 and gives three names. For 207 byte 1 picks the device, while byte 0 picks the
    // speed in the value text.
    const Case cases[] = {
        {144, raw({2, 1, 0, 0}), none, "(144) Постановка dP на несанкц. конст."},
        {145, none, raw({39, 0, 0, 0}), "(145) Снятие Q с санкц. конст."},
        {146, raw({3, 0, 0, 0}), none, "(146) Параметры калибровки dPL"},
        {151, raw({1, 0, 0, 0}), none, "(151) Установка нуля "},
        {178, raw({13, 0, 0, 0}), none, "(178) Параметры преобразователя  dP,P,T"},
        {179, raw({7, 0, 0, 0}), none, "(179) Постановка De на конст."},
        {180, none, raw({1, 0, 0, 0}), "(180) Снятие T с конст."},
        {207, raw({0, 6, 0, 0}), none, "(207) Скорость связи по каналу  связи с подкл. датч."},
        {207, raw({0, 9, 0, 0}), none, "(207) Скорость связи по каналу  связи с ультразв. сч."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MireldaParamNames(c.code, at(c.oldValue), at(c.newValue), {}), u8(c.name)) << c.code;
}

TEST(InterventionValues, TarvenixFamilyByType)
{
    // Code 19 mixes a choice with a number: -1 reads Низшая, 0 reads Высшая, and 39.5 is printed
    // as it is.
    const QByteArray heat = floatBytes(-1.0f, false);
    EXPECT_EQ(BrastowParamValueText(19, at(heat)), u8("Низшая"));
    EXPECT_EQ(BrastowParamValueText(19, at(QByteArray(4, '\0'))), u8("Высшая"));
    EXPECT_EQ(BrastowParamValueText(19, at(floatBytes(39.5f, false))), u8("39.500"));
    EXPECT_EQ(BrastowParamValueText(12, at(raw({2, 0, 0, 0}))), u8("Трехрадиусный"));
    // The same code and bytes give no text for Brastow but a number for Tarvenix below, low byte
    // first: 2 + 1 * 256 = 258.
    EXPECT_EQ(BrastowParamValueText(14, at(raw({2, 1, 0, 0}))), QString());
    EXPECT_EQ(BrastowParamValueText(27, at(raw({2, 1, 0, 0}))), u8("258"));
    EXPECT_EQ(TarvenixParamValueText(14, at(raw({2, 1, 0, 0}))), u8("258"));
    EXPECT_EQ(TarvenixParamValueText(12, at(raw({1, 0, 0, 0}))), u8("Фланцевый"));
    EXPECT_EQ(TarvenixParamValueText(19, at(floatBytes(1.0f, false))), QString());
    EXPECT_EQ(QuindleParamValueText(19, at(floatBytes(1.0f, false))), u8("1.0000"));
    EXPECT_EQ(QuindleParamValueText(18, at(raw({0, 0, 0, 0}))), u8("Изб."));
    EXPECT_EQ(QuindleParamValueText(138, at(raw({1, 0, 0, 0}))), u8("Выкл."));
    // Times are stored as hour, minute, second and dates as month, day, year; the text of code 0
    // loses its padding blanks.
    EXPECT_EQ(TarvenixParamValueText(128, at(raw({9, 5, 7, 0}))), u8("09:05:07"));
    EXPECT_EQ(TarvenixParamValueText(129, at(raw({3, 14, 24, 0}))), u8("14.03.24"));
    EXPECT_EQ(TarvenixParamValueText(0, at(QByteArray("AB  "))), u8("AB"));
}

TEST(InterventionValues, MireldaByCodeAndColumn)
{
    // column is needed because some codes keep different things in the old and the new field; swap
    // is set for fields stored high byte first.
    struct Case {
        int code;
        QByteArray value;
        ValueColumn column;
        bool swap;
        const char *text;
    };
    // Both rows of code 36 give 258, from opposite byte orders. For 15 the old field is text and
    // the new one a number that selects a phrase. For 144 the old field names the parameter, so
    // even 2.0 reads Измерение there but prints as a number in the new column. Code 20 is scaled
    // by a million, 1.5e-6 to 1.5000. Code 45 gives no text although its bytes are printable, and
    // code 90 falls back to hex bytes.
    const Case cases[] = {
        {15, raw({2, 5, 0, 0}), ValueColumn::New, false, "Имя,Код"},
        {15, raw({0, 0, 0, 0}), ValueColumn::New, false, "Добавлен новый пользователь"},
        {15, raw({7, 0, 0, 0}), ValueColumn::New, false, "Изменены параметры пользователя"},
        {15, QByteArray("user"), ValueColumn::Old, false, "user"},
        {16, raw({0x78, 0x56, 0x34, 0x12}), ValueColumn::Old, false, "12345678"},
        {20, floatBytes(1.5e-6f, true), ValueColumn::Old, true, "1.5000"},
        {36, raw({0, 0, 1, 2}), ValueColumn::Old, true, "258"},
        {36, raw({2, 1, 0, 0}), ValueColumn::Old, false, "258"},
        {39, raw({9, 0, 0, 0}), ValueColumn::Old, false, "100"},
        {43, raw({2, 0, 0, 0}), ValueColumn::Old, false, "кПа"},
        {45, QByteArray("pass"), ValueColumn::Old, false, ""},
        {144, floatBytes(2.0f, true), ValueColumn::Old, true, "Измерение"},
        {144, floatBytes(2.0f, true), ValueColumn::New, true, "2.0000"},
        {178, raw({0, 0, 1, 0}), ValueColumn::Old, true, ""},
        {178, raw({0, 0, 1, 0}), ValueColumn::New, true, "256"},
        {189, raw({4, 0, 0, 0}), ValueColumn::Old, false, ""},
        {195, raw({0xAB, 0, 0, 0}), ValueColumn::Old, false, "AB"},
        {207, raw({3, 0, 0, 0}), ValueColumn::Old, false, " 9600"},
        {90, raw({1, 2, 3, 0xFF}), ValueColumn::Old, false, "01 02 03 FF"},
        {18, raw({1, 2, 3, 4}), ValueColumn::New, false, "01 02 03 04"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MireldaParamValueText(c.code, at(c.value), c.column, c.swap), u8(c.text)) << c.code;
}

TEST(InterventionValues, Cosvari)
{
    EXPECT_EQ(CosvariParamValueText(28, at(raw({3, 27, 2, 0}))), u8("27.03 02:00"));
    // 15 still has a text, 16 must give an empty one rather than run past the choices.
    EXPECT_EQ(CosvariParamValueText(40, at(raw({15, 0, 0, 0}))), u8("Датчики ПД, Д, Т, Об"));
    EXPECT_EQ(CosvariParamValueText(40, at(raw({16, 0, 0, 0}))), QString());
    // The parts are printed from the last byte to the first, so 1, 2, 3, 4 begins with scr:04;
    // code 141 prints the same bytes in stored order.
    EXPECT_EQ(CosvariParamValueText(49, at(raw({1, 2, 3, 4}))), u8("scr:04 spd:03 num:02 psw:01"));
    EXPECT_EQ(CosvariParamValueText(141, at(raw({1, 2, 3, 4}))), u8("01 02 03 04"));
    // Here 1 means Изб., whereas code 18 of Quindle has that text for 0.
    EXPECT_EQ(CosvariParamValueText(144, at(raw({1, 0, 0, 0}))), u8("Изб."));
    EXPECT_EQ(CosvariParamValueText(21, at(floatBytes(2e-9f, false))), u8("2.0000"));
    EXPECT_EQ(CosvariParamValueText(90, at(raw({1, 2, 3, 4}))), QString());
}

TEST(InterventionLists, MireldaRowsOfAFirmware45Computer)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45"));
    computer.setRequest('u', 1);
    // Byte 4 is 0x31, or 49, but the title must say Run 1: the upper bits are not part of the run
    // number here.
    computer.setReply({0x55, 5, 9, 0x8B, 0x31});
    // With firmware 45 the stamp starts with the year. The old field 2, 1 supplies dP and the kind
    // of constant to the name and shows as Измерение itself; the new field is the constant, 0.5.
    // Run byte 255 reads Все.
    computer.setArchive(interventionRecord({24, 3, 14, 9, 5, 7, 144, 255}, raw({2, 1, 0, 0}), floatBytes(0.5f, true)));
    DialogDriver view(makeMireldaInterventions(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 1 : вмешательства"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->caption(1), u8("Вид вмешательства"));
    ASSERT_EQ(list->rowCount(), 1);
    const QStringList row = {list->cell(0, 0), list->cell(0, 1), list->cell(0, 2), list->cell(0, 3), list->cell(0, 4)};
    EXPECT_EQ(row, QStringList({u8("14.03.24  09:05:07"), u8("(144) Постановка dP на несанкц. конст."), u8("Измерение"),
                                u8("0.5000"), u8("Все")}));
}

TEST(InterventionLists, QuindleNamesFollowKtr3coeff)
{
    StandInChannel computer(QStringLiteral("type=QUINDLE\nktr3coeff=1"));
    computer.setRequest('u', 2);
    // This list puts the whole byte 0x21 into the title as 33, where the Mirelda one drops the
    // upper bits. Type QUINDLE still gets the Tarvenix title.
    computer.setReply({0x55, 4, 9, 0x8B, 0x21});
    // The month comes first and the floats are low byte first. The run byte counts from zero, so 1
    // is shown as 2.
    computer.setArchive(
        interventionRecord({3, 14, 24, 9, 5, 7, 20, 1}, floatBytes(11.5f, false), floatBytes(12.0f, false)));
    DialogDriver view(makeTarvenixInterventions(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Tarvenix 4, Run 33 : вмешательства"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 1), u8("(020) Коэфф. Ae ТР материала т/п"));
    EXPECT_EQ(list->cell(0, 2), u8("11.500"));
    EXPECT_EQ(list->cell(0, 3), u8("12.000"));
    EXPECT_EQ(list->cell(0, 4), u8("2"));
}

TEST(InterventionLists, CosvariHasNoRunColumn)
{
    StandInChannel computer(QStringLiteral("type=COSVARI\nnVersPO=5"));
    computer.setRequest('u', 1);
    computer.setReply({0x55, 9, 9, 0x8B, 0x01});
    // Code 90 has neither a name nor a value text, but its row is still listed, with the bare
    // number and an empty old value. The run byte is stored and gets no column. One blank parts
    // date and time here, not two as in the other lists.
    computer.setArchive(interventionRecord({3, 14, 24, 9, 5, 7, 90, 0}, raw({1, 2, 3, 4}), raw({1, 2, 3, 4})));
    DialogDriver view(makeCosvariInterventions(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Cosvari 9, Run 1 : вмешательства"));
    ReportList *list = listOf(view);
    ASSERT_EQ(list->columnCount(), 4);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24 09:05:07"));
    EXPECT_EQ(list->cell(0, 1), u8("[090]"));
    EXPECT_EQ(list->cell(0, 2), QString());
}

} // namespace
} // namespace qm::scanner
