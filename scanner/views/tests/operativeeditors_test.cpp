#include "scanner/views/operativeeditors.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/reportlist.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace operativeid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

using Factory = QDialog *(*)(CChannel &, const DialogContext &);

// The configured password has 16 characters; its first 12 and the four of Kod fill the same 16
// bytes that a full password takes.
const QByteArray kShortPasswordAndCode = QByteArray("ABCDEFGHIJKL1234");

// Computer 2005 (address 5 in node 2), run 2; its values most significant byte
// first unless the keys say swap=1.
class OperativeEditors : public ::testing::Test {
protected:
    // May be called several times in one test: each call starts with a new computer and an empty
    // list of boxes. The given keys are added to the common ones, and the reply is in place before
    // the editor is made, because the composition editor shows its values on opening.
    void open(const QString &keys, Factory make, const QByteArray &bytes = {})
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        computer = std::make_unique<StandInChannel>(
            QStringLiteral("type=MIRELDA\npassword=ABCDEFGHIJKLMNOP\nKod=1234\n") + keys, 2005);
        computer->setRequest('O', 2);
        computer->setReply(bytes);
        editor = std::make_unique<DialogDriver>(make(computer->channel(), computer->context()));
    }
    // Gives null when the editor has no such box, which is how a test tells a missing box from a
    // hidden one.
    QCheckBox *box(int id) const { return editor->dialog()->findChild<QCheckBox *>(controlName(id)); }
    // Relies on the value field having the id that follows its box. The box comes first because
    // the field stays hidden until it is ticked.
    void tick(int boxId, const QString &value)
    {
        box(boxId)->setChecked(true);
        editor->type(boxId + 1, value);
    }
    // Composition lines are numbered from 0 and have separate id ranges for boxes and fields, so
    // the +1 rule of tick() does not apply.
    void tickComponent(int line, const QString &value)
    {
        box(kComponentBox + line)->setChecked(true);
        editor->type(kComponent + line, value);
    }
    // Leaves out the last two bytes, the CRC, so a 40-byte frame is compared over 38 bytes.
    QByteArray written(int length) const { return computer->sendFrame(length).left(length - 2); }
    void write()
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        editor->pressWrite();
        ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    }

    // Declared before the editor so that it is destroyed after it: the dialog was made from this
    // channel and context.
    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> editor;
};

// The six bytes ahead of the password. The password then ends at byte 22, where the value slots
// begin: density 22, CO2 26, N2 30, atmospheric pressure 34 and, in the longer frame, heat of
// combustion 38.
QByteArray operativeHead(int length, int mask)
{
    QByteArray head("\xAA\x05", 2);
    return head.append(static_cast<char>(length)).append(10).append(2).append(static_cast<char>(mask));
}

// Board 21: the typed password, masked on screen, and only the ticked density.
TEST_F(OperativeEditors, DensityWithTypedPassword)
{
    open(QStringLiteral("nPlat=21"), makeOperativeStaticParams);
    EXPECT_EQ(editor->dialog()->windowTitle(),
              QString::fromUtf8("Вычисл. 5, Тр-д 2 : Оперативные статические параметры"));
    EXPECT_EQ(editor->edit(kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(editor->edit(kPassword)->isHidden());
    EXPECT_TRUE(editor->edit(kDensity)->isHidden());
    EXPECT_EQ(box(kHeatBox), nullptr);
    editor->type(kPassword, QString::fromUtf8("Пароль7"));
    tick(kDensityBox, QStringLiteral("0.7"));
    EXPECT_FALSE(editor->edit(kDensity)->isHidden());
    write();
    // Seven characters take seven bytes in CP866, and nine spaces pad them to 16. With the head,
    // the density and 12 zeros for the other three slots this makes 6 + 16 + 4 + 12 = 38 bytes.
    QByteArray frame = operativeHead(40, 0x01) + codepage::toCp866(QString::fromUtf8("Пароль7")) + QByteArray(9, ' ')
                     + floatBytes(0.7f, true) + QByteArray(12, '\0');
    EXPECT_EQ(written(40).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Boards 26..29 send the short password and the access code, and ask for none.
TEST_F(OperativeEditors, BoardsTwentySixToTwentyNineUseTheAccessCode)
{
    open(QStringLiteral("nPlat=27\nswap=1\npress2=IZB"), makeOperativeStaticParams);
    EXPECT_TRUE(editor->edit(kPassword)->isHidden());
    // Ticked in the reverse of the frame's order: the slot depends on the field, not on the order
    // of ticking.
    tick(kAtmosphereBox, QStringLiteral("745"));
    tick(kN2Box, QStringLiteral("1.5"));
    write();
    // Mask 0x0C joins the bits of the two ticked values, and the eight zeros are the unused
    // density and CO2 slots. With swap=1 the floats go least significant byte first.
    QByteArray frame = operativeHead(40, 0x0C) + kShortPasswordAndCode + QByteArray(8, '\0') + floatBytes(1.5f, false)
                     + floatBytes(745.0f, false);
    EXPECT_EQ(written(40).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// The alternative editor with nothing ticked still asks and sends mask 0.
TEST_F(OperativeEditors, AlternativeWithNothingTickedSendsEmptyMask)
{
    open(QStringLiteral("nPlat=26\nOpStFXP=32"), makeOperativeStaticParamsAlt);
    write();
    // The only box is the confirmation, which the driver answers; nothing warns about the empty
    // selection.
    EXPECT_EQ(editor->boxes(),
              QStringList{QString::fromUtf8("Запись параметров: Записать параметры в вычислитель?")});
    EXPECT_EQ(written(56).toHex(' ').toStdString(),
              (operativeHead(56, 0) + kShortPasswordAndCode + QByteArray(32, '\0')).toHex(' ').toStdString());
}

TEST_F(OperativeEditors, AlternativeSendsHeatOfCombustion)
{
    open(QStringLiteral("nPlat=26\nOpStFXP=32"), makeOperativeStaticParamsAlt);
    // Out of range, so the editor stays open without a result and the value can be corrected
    // below.
    tick(kHeatBox, QStringLiteral("801"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    tick(kHeatBox, QStringLiteral("40.5"));
    tick(kCo2Box, QStringLiteral("2"));
    write();
    // Hexadecimal: 0x12 holds two bits, one each for CO2 and the heat of combustion.
    EXPECT_EQ(written(56).mid(5, 1).toHex().toStdString(), "12");
    EXPECT_EQ(written(56).mid(26, 4), floatBytes(2.0f, true));
    EXPECT_EQ(written(56).mid(38, 4), floatBytes(40.5f, true));
}

// Each refused gas value is told, and nothing is written; the limits follow
// [qorN] compress.
TEST_F(OperativeEditors, EveryRefusedGasValueIsTold)
{
    open(QStringLiteral("nPlat=21"), makeOperativeStaticParams);
    tick(kDensityBox, QStringLiteral("0.6"));
    tick(kCo2Box, QStringLiteral("12"));
    tick(kN2Box, QStringLiteral("16"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    // Only the CO2 of 12 is refused here: a density of 0.6 and an N2 of exactly 16 are still
    // accepted.
    EXPECT_EQ(editor->boxes(),
              QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 10.000000")});

    open(QStringLiteral("nPlat=21\ncompress=1"), makeOperativeStaticParams);
    tick(kDensityBox, QStringLiteral("0.6"));
    tick(kCo2Box, QStringLiteral("12"));
    tick(kN2Box, QStringLiteral("16"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    // The second box belongs to N2, since 16 exceeds 15 while the CO2 of 12 fits. Checking
    // therefore goes on after the refused density. The outer parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_EQ(editor->boxes(),
              (QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.660000 до 1.050000"),
                           QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 15.000000")}));
    // All zeros means no frame was sent, as a written one would start with 0xAA.
    EXPECT_EQ(computer->sendFrame(40), QByteArray(40, '\0'));
}

// An absolute transmitter has no atmospheric pressure; a condensate run only its
// density (600..900), with automatic density nothing.
TEST_F(OperativeEditors, BoxesFollowTheRun)
{
    open(QStringLiteral("nPlat=21\npress2=ABS"), makeOperativeStaticParams);
    EXPECT_TRUE(box(kAtmosphereBox)->isHidden());
    EXPECT_FALSE(box(kN2Box)->isHidden());

    open(QStringLiteral("nPlat=21\nsubstance2=CONDENSAT-HAND"), makeOperativeStaticParams);
    // The pressure box depends on the transmitter, not on the substance, so it stays for this
    // condensate run.
    EXPECT_FALSE(box(kAtmosphereBox)->isHidden());
    EXPECT_EQ(box(kDensityBox)->text(), QString::fromUtf8("&Плотность конд, кг/м3"));
    EXPECT_TRUE(box(kN2Box)->isHidden());
    EXPECT_TRUE(box(kCo2Box)->isHidden());
    // A density of 1.0 would pass as a gas without compress, so the refusal shows that the
    // condensate limits apply.
    tick(kDensityBox, QStringLiteral("1.0"));
    editor->pressWrite();
    EXPECT_EQ(editor->boxes().value(0),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 600.000000 до 900.000000"));
    tick(kDensityBox, QStringLiteral("650"));
    write();
    // Condensate density goes out in the slot of the gas density.
    EXPECT_EQ(written(40).mid(22, 4), floatBytes(650.0f, true));

    open(QStringLiteral("nPlat=21\nsubstance2=CONDENSAT-AUTO"), makeOperativeStaticParams);
    EXPECT_TRUE(box(kDensityBox)->isHidden());
}

// The device's 28 values, little-endian from reply byte 4.
QByteArray compositionReply()
{
    // The third byte, 0x74, is 116: four head bytes and 28 floats of four bytes.
    QByteArray reply("\x55\x05\x74\x8A", 4);
    for (int i = 0; i < 28; ++i)
        reply += floatBytes(i == 27 ? 745.0f : 0.5f * static_cast<float>(i), false);
    return reply;
}

// Only argon sent: -1.0 in the other 27 slots, argon in slot 21.
TEST_F(OperativeEditors, GasCompositionSendsOnlyTheTickedLine)
{
    open(QStringLiteral("nPlat=28\nOpStFXP=1"), makeOperativeGasComposition, compositionReply());
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Вычисл. 5, Тр-д 2 : Состав газа"));
    EXPECT_EQ(editor->dialog()->findChild<QPushButton *>(controlName(1))->text(), QLatin1String("OK"));
    EXPECT_EQ(box(kComponentBox + 20)->text(), QString::fromUtf8("Аргон (Ar)"));
    EXPECT_EQ(editor->text(kComponent + 1), QLatin1String("0.5000"));
    EXPECT_EQ(editor->text(kComponent + 27), QLatin1String("745.000"));
    tickComponent(20, QStringLiteral("0.9"));
    write();
    QByteArray frame("\xBB\x05\x9A\x0A", 4);
    frame += kShortPasswordAndCode;
    // The values shown from the reply are not sent back for unticked lines. The floats go least
    // significant byte first although the keys have no swap=1.
    for (int i = 0; i < 28; ++i)
        frame += floatBytes(i == 20 ? 0.9f : -1.0f, false);
    frame += QByteArray(20, '\0');
    EXPECT_EQ(written(154).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Unlike the alternative static editor, this one refuses an empty selection before any
// confirmation and stays open.
TEST_F(OperativeEditors, GasCompositionWithNothingTickedSendsNothing)
{
    open(QStringLiteral("nPlat=28\nOpStFXP=1"), makeOperativeGasComposition, compositionReply());
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes(), QStringList{QString::fromUtf8("Выбор параметров: Нет выбранных для записи параметров")});
    EXPECT_EQ(computer->sendFrame(154), QByteArray(154, '\0'));
}

// Components 0..100, the atmospheric pressure 630..800; a refused one stops.
TEST_F(OperativeEditors, GasCompositionChecksEveryTickedLine)
{
    open(QStringLiteral("nPlat=28\nOpStFXP=1"), makeOperativeGasComposition, compositionReply());
    box(kComponentBox + 27)->setChecked(true);
    tickComponent(0, QStringLiteral("100.5"));
    editor->pressWrite();
    EXPECT_EQ(editor->boxes().value(0),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 100.000000"));
    editor->type(kComponent, QStringLiteral("90"));
    editor->type(kComponent + 27, QStringLiteral("629"));
    editor->pressWrite();
    // Boxes add up over the presses of one editor, so the second refusal is at index 1.
    EXPECT_EQ(editor->boxes().value(1),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 630.000000 до 800.000000"));
    EXPECT_FALSE(editor->result());
    editor->type(kComponent + 27, QStringLiteral("745"));
    write();
    EXPECT_EQ(written(154).mid(20, 4), floatBytes(90.0f, false));
    EXPECT_EQ(written(154).mid(128, 4), floatBytes(745.0f, false));
}

} // namespace
} // namespace qm::scanner
