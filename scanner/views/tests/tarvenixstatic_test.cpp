#include "scanner/views/tarvenixstatic.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace staticid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

using Factory = QDialog *(*)(CChannel &, const DialogContext &);

// What follows byte 65 of the reply: the time stamp alone, or a flag byte and seven floats before
// it. Quindle and Ktr3 share one layout and differ only in those floats.
enum class Tail { None, Quindle, Ktr3 };

// A static reply of computer 7, run 1, little-endian: the block from byte 5, the
// Quindle continuation, then the device time stamp.
QByteArray tarvenixReply(Tail kind)
{
    const bool quindle = kind != Tail::None;
    QByteArray reply(quindle ? 101 : 72, '\0');
    // Four bytes replace four, so the reply keeps its length and the later offsets stay right.
    const auto put = [&reply](int offset, float value) { reply.replace(offset, 4, floatBytes(value, false)); };
    reply.replace(0, 5, QByteArray("\x55\x07\x48\x83\x01", 5));
    // The name fills exactly 16 bytes: six letters at one byte each in CP866 and ten spaces. In
    // UTF-8 the letters would take twelve bytes and shift the rest.
    reply.replace(5, 16, codepage::toCp866(QString::fromUtf8("Восток")) + QByteArray(10, ' '));
    const float block[] = {0.68f, 1.5f, 0.9f, 300.0f, 150.5f, 750.0f, 20.0f, 1.0f, 2.0f, 3.0f, 600.0f};
    // The floats fill bytes 21 to 64; block[3], the pipe diameter of 300, lands at 21 + 12 = 33.
    for (int i = 0; i < 11; ++i)
        put(21 + 4 * i, block[i]);
    reply[65] = 1;
    // The stamp is the last six bytes of either reply: 66 + 6 = 72 and 95 + 6 = 101.
    const int stamp = quindle ? 95 : 66;
    if (quindle) {
        reply[66] = 1;
        const float ktr3[] = {0.1f, 11.1f, 7.7f, 3.4f, 15.6f, 8.3f, 6.5f};
        const float limits[] = {0.1f, 0.5f, 0.3f, 100.0f, 2000.0f, 1.0f, 50.0f};
        const float *tail = kind == Tail::Ktr3 ? ktr3 : limits;
        for (int i = 0; i < 7; ++i)
            put(67 + 4 * i, tail[i]);
    }
    // Month comes before day here: 03 14 18 is shown as 20.03.24, and 0A 05 09 as 10:05:09.
    reply.replace(stamp, 6, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    return reply;
}

// What the editor writes from the reply unchanged: 0xAA, address, length, code 3,
// run, password "11" and the block.
QByteArray frameOf(const QByteArray &reply, int length)
{
    QByteArray frame("\xAA\x07", 2);
    frame.append(static_cast<char>(length)).append(3).append(1);
    // The password is padded to 16 bytes, which makes the head 21 long. A length of 84 takes 61
    // reply bytes (5 to 65) and 113 takes 90 (5 to 94). The result is two bytes shorter than the
    // length, as the frame's last two bytes are not compared.
    frame += QByteArray("11") + QByteArray(14, ' ') + reply.mid(5, length - 2 - 21);
    return frame;
}

class TarvenixStatic : public ::testing::Test {
protected:
    void open(const QString &keys, Factory make, const QString &groups = {})
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        computer = std::make_unique<StandInChannel>(QStringLiteral("password=11\n") + keys, 7, groups);
        computer->setRequest('s', 1);
        // The factory decides the reply, so a test cannot pair an editor with the wrong layout.
        reply = tarvenixReply(make == makeTarvenixStaticParams ? Tail::None
                              : make == makeQuindleStaticParams ? Tail::Quindle
                                                                : Tail::Ktr3);
        computer->setReply(reply);
        editor = std::make_unique<DialogDriver>(make(computer->channel(), computer->context()));
    }
    QByteArray written(int length) const { return computer->sendFrame(length).left(length - 2); }
    // Asks for the widget's own hidden state; isVisible would also be false when just the parent
    // window is not shown.
    bool hidden(int id) const { return editor->edit(id)->isHidden(); }

    // Declared before the editor and so destroyed after it, since the dialog is made from this
    // object's channel and context.
    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> editor;
    QByteArray reply;
};

// An absolute transmitter: the field shows 0.0 read-only, the frame gets zero.
TEST_F(TarvenixStatic, AbsoluteTransmitterWritesZeroAtmosphere)
{
    open(QStringLiteral("type=TARVENIX\npress1=ABS"), makeTarvenixStaticParams);
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Tarvenix 7, Run 1 : статические параметры"));
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    EXPECT_EQ(editor->text(kAtmosphere), QLatin1String("0.0"));
    EXPECT_TRUE(editor->edit(kAtmosphere)->isReadOnly());
    // Without stat the pipe diameter is locked while the cutoff stays open to the operator.
    EXPECT_TRUE(editor->edit(kPipeDiameter)->isReadOnly());
    EXPECT_FALSE(editor->edit(kCutoff)->isReadOnly());
    editor->type(kDensity, QStringLiteral("0.7"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 84);
    // Density is block[0], reply byte 21 and frame byte 37. The atmosphere is block[5], reply byte
    // 41 and frame byte 57, where the reply's 750 must give way to zero.
    frame.replace(37, 4, floatBytes(0.7f, false));
    frame.replace(57, 4, QByteArray(4, '\0'));
    EXPECT_EQ(written(84).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Without [groups] stat the locked construction fields go back as the device sent
// them, unchecked: a pipe of 2000 mm and a name padded with zeros do not block the
// write of the gas quality.
TEST_F(TarvenixStatic, LockedFieldsGoBackAsTheDeviceSentThem)
{
    open(QStringLiteral("type=TARVENIX"), makeTarvenixStaticParams);
    // The reply is changed after open, so it has to be set on the computer again and a new editor
    // made to read it.
    reply.replace(5, 16, codepage::toCp866(QString::fromUtf8("Восток")) + QByteArray(10, '\0'));
    reply.replace(33, 4, floatBytes(2000.0f, false));
    reply.replace(61, 4, floatBytes(20000.0f, false));
    computer->setReply(reply);
    // The old driver must go first: make_unique builds the new one before the assignment would
    // destroy the old.
    editor.reset();
    editor = std::make_unique<DialogDriver>(makeTarvenixStaticParams(computer->channel(), computer->context()));
    editor->type(kDensity, QStringLiteral("0.7"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 84);
    frame.replace(37, 4, floatBytes(0.7f, false));
    EXPECT_EQ(written(84).toHex(' ').toStdString(), frame.toHex(' ').toStdString());

    // With stat the same values are the operator's, and checked.
    open(QStringLiteral("type=TARVENIX"), makeTarvenixStaticParams, QStringLiteral("stat=1"));
    // The second open has rebuilt the reply with its pipe of 300 mm, so the refused 2000 comes
    // from typing alone.
    editor->type(kPipeDiameter, QStringLiteral("2000"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
}

// flow set: the edge radius and interval take the corrections' offsets (0.6 is
// refused); flow 0: the corrections (50 accepted), the radius hidden.
TEST_F(TarvenixStatic, QuindleFlowChoosesTheSharedFields)
{
    open(QStringLiteral("type=QUINDLE\nflow=1"), makeQuindleStaticParams, QStringLiteral("stat=1"));
    EXPECT_TRUE(hidden(kLowerCorrection));
    EXPECT_FALSE(hidden(kEdgeRadius));
    // This is block[8], the 2.0 at reply byte 53, read here as the radius and with flow 0 as the
    // lower correction.
    EXPECT_EQ(editor->text(kEdgeRadius), QLatin1String("2.0000"));
    editor->type(kEdgeRadius, QStringLiteral("0.6"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 0.500000"));

    open(QStringLiteral("type=QUINDLE\nflow=0"), makeQuindleStaticParams, QStringLiteral("stat=1"));
    EXPECT_TRUE(hidden(kEdgeRadius));
    editor->type(kLowerCorrection, QStringLiteral("50"));
    editor->type(kPipeExpansion, QStringLiteral("0.25"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 113);
    // Both edits map back to the reply: 69 - 16 = 53 is block[8], and 87 - 16 = 71 is the second
    // float of the tail, 0.5 before the edit.
    frame.replace(69, 4, floatBytes(50.0f, false));
    frame.replace(87, 4, floatBytes(0.25f, false));
    EXPECT_EQ(written(113).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// With flow set, the hidden one-sensor correction goes back as read.
TEST_F(TarvenixStatic, QuindleFlowKeepsTheOneSensorCorrection)
{
    open(QStringLiteral("type=QUINDLE\nflow=1"), makeQuindleStaticParams, QStringLiteral("stat=1"));
    // The typed 500 must not reach the frame: the radius at bytes 69 to 72 is the one expected
    // difference.
    editor->type(kOneSensorCorrection, QStringLiteral("500"));
    editor->type(kEdgeRadius, QStringLiteral("0.25"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 113);
    frame.replace(69, 4, floatBytes(0.25f, false));
    EXPECT_EQ(written(113).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// A grade fills the pipe coefficients, which the write accepts; an orifice Ae of
// 9.2 is refused; without stat the lists are disabled.
TEST_F(TarvenixStatic, Ktr3SteelGradesAndLimits)
{
    open(QStringLiteral("type=QUINDLE\nktr3coeff=1"), makeQuindleKtr3StaticParams);
    EXPECT_FALSE(editor->dialog()->findChild<QComboBox *>(controlName(kPipeGrades))->isEnabled());
    EXPECT_TRUE(editor->edit(kPipeA0)->isReadOnly());

    open(QStringLiteral("type=QUINDLE\nktr3coeff=1"), makeQuindleKtr3StaticParams, QStringLiteral("stat=1"));
    auto *grades = editor->dialog()->findChild<QComboBox *>(controlName(kPipeGrades));
    ASSERT_EQ(grades->count(), 25);
    // No grade is preselected, although the reply already holds pipe coefficients.
    EXPECT_EQ(grades->currentIndex(), -1);
    const int grade = grades->findText(QString::fromUtf8("12Х18М10Т"));
    grades->setCurrentIndex(grade);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit grades->activated(grade);
    EXPECT_EQ(editor->text(kPipeA0), QLatin1String("15.6"));
    EXPECT_EQ(editor->text(kPipeA1), QLatin1String("8.3"));
    EXPECT_EQ(editor->text(kPipeA2), QLatin1String("6.5"));
    // Just below the lower limit of 9.3. The refusal leaves the dialog open, and the same editor
    // then takes 12.
    editor->type(kOrificeA0, QStringLiteral("9.2"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 9.300000 до 66.600000"));
    editor->type(kOrificeA0, QStringLiteral("12"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 113);
    // The pipe's three values come from the grade and the 12 was typed; the last two are the
    // orifice's own 8.3 and 6.5 as read from the reply.
    const float coefficients[6] = {15.6f, 8.3f, 6.5f, 12.0f, 8.3f, 6.5f};
    for (int i = 0; i < 6; ++i)
        frame.replace(87 + 4 * i, 4, floatBytes(coefficients[i], false));
    EXPECT_EQ(written(113).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

} // namespace
} // namespace qm::scanner
