#include "scanner/views/cosvaristatic.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace staticid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

// The defaults describe a gauge-pressure run on an orifice with one expansion constant and tapping
// 0. A test names the flags that differ, and the rest keep these values.
struct Flags {
    bool threeCoefficients = false, counter = false, gauge = true, averagingTube = false;
    int tapping = 0;
};

// A reply of Cosvari 3, run 1, little-endian, with the run's flags.
QByteArray cosvariReply(const Flags &flags)
{
    // The 91 bytes are five of head, three of flags, four floats from 8, a 16-byte name from 24,
    // eleven floats from 40, the tapping at 84 and the clock from 85.
    QByteArray reply(91, '\0');
    reply.replace(0, 5, QByteArray("\x55\x03\x5B\x83\x01", 5));
    reply[5] = static_cast<char>((flags.threeCoefficients ? 0x80 : 0) | (flags.averagingTube ? 0x10 : 0));
    reply[6] = flags.counter ? 4 : 0;
    reply[7] = flags.gauge ? 1 : 0;
    const float values[] = {0.68f, 750.0f, 1.5f, 0.9f};
    for (int i = 0; i < 4; ++i)
        reply.replace(8 + 4 * i, 4, floatBytes(values[i], false));
    // The name fills a fixed 16 bytes in code page 866, one byte per letter: five letters and
    // eleven spaces.
    reply.replace(24, 16, codepage::toCp866(QString::fromUtf8("Запад")) + QByteArray(11, ' '));
    const float construction[] = {100.0f, 50.0f, 20.0f, 11.1e-6f, 7.7e-9f, 3.4e-12f,
                                  10.8e-6f, 9.0e-9f, 4.2e-12f, 0.1f, 600.0f};
    // The first two floats are the pipe and orifice diameters. The three orifice coefficients
    // start at byte 52 and the three pipe ones at 64.
    for (int i = 0; i < 11; ++i)
        reply.replace(40 + 4 * i, 4, floatBytes(construction[i], false));
    reply[84] = static_cast<char>(flags.tapping);
    // The clock is month, day, year, hour, minute, second, so 03 14 18 0A 05 09 reads 20.03.24
    // 10:05:09.
    reply.replace(85, 6, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    return reply;
}

// The write from the reply unchanged: the head, the password "55", bytes 8..84.
QByteArray frameOf(const QByteArray &reply)
{
    QByteArray frame("\xAA\x03\x64\x03\x01", 5);
    // Head and padded password take 21 bytes, so reply byte n lands at n + 13: the pipe diameter
    // moves from 40 to 53 and the tapping from 84 to 97.
    frame += QByteArray("55") + QByteArray(14, ' ') + reply.mid(8, 77);
    // The tapping is written as 0 or 1, whatever nonzero number the reply held.
    frame[97] = reply[84] == 0 ? 0 : 1;
    return frame;
}

class CosvariStatic : public ::testing::Test {
protected:
    void open(const Flags &flags)
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        computer = std::make_unique<StandInChannel>(QStringLiteral("type=COSVARI\npassword=55"), 3);
        computer->setRequest('s', 1);
        reply = cosvariReply(flags);
        computer->setReply(reply);
        editor = std::make_unique<DialogDriver>(makeCosvariStaticParams(computer->channel(), computer->context()));
    }
    bool enabled(int id) const { return editor->dialog()->findChild<QWidget *>(controlName(id))->isEnabled(); }
    // Presses write, expects the dialog to stay unaccepted, and returns the text of the newest
    // message box, or an empty string if none appeared.
    QString refusal()
    {
        editor->pressWrite();
        EXPECT_FALSE(editor->result());
        return editor->boxes().isEmpty() ? QString() : editor->boxes().takeLast();
    }
    // The frame is 100 bytes long; its last two are left out of the comparison, since frameOf
    // builds just the 98 before them.
    QByteArray written() const { return computer->sendFrame(100).left(98); }

    // Declared before the editor so that it is destroyed after it: the dialog was made on this
    // channel.
    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> editor;
    QByteArray reply;
};

QString range(const char *limits) { return QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от ") + limits; }

TEST_F(CosvariStatic, ShowsTheReplyAndEnablesByItsFlags)
{
    open({.threeCoefficients = true, .gauge = false});
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Cosvari 3, Run 1 : статические параметры"));
    EXPECT_EQ(editor->text(kClock), QLatin1String("20.03.24  10:05:09"));
    EXPECT_EQ(editor->text(kRunName), QString::fromUtf8("Запад"));
    // One stored float feeds both fields. 11.1e-6 appears as the mantissa 11.100 and, in the
    // single-constant field, as 0.00001110; the flags decide which of the two can be edited.
    EXPECT_EQ(editor->text(kOrificeA0), QLatin1String("11.100"));
    EXPECT_EQ(editor->text(kOrificeConstant), QLatin1String("0.00001110"));
    EXPECT_FALSE(enabled(kAtmosphere));
    EXPECT_TRUE(enabled(kOrificeA0));
    EXPECT_TRUE(enabled(kOrificeGrades));
    EXPECT_FALSE(enabled(kOrificeConstant));
    EXPECT_FALSE(enabled(kCalibration));

    open({.averagingTube = true});
    EXPECT_FALSE(enabled(kOrificeA0));
    EXPECT_FALSE(enabled(kOrificeDiameter));
    EXPECT_TRUE(enabled(kPipeConstant));
    EXPECT_TRUE(enabled(kCalibration));
    EXPECT_TRUE(enabled(kAtmosphere));
}

// The pipe limit follows the tapping; the orifice limits follow D and the tapping.
TEST_F(CosvariStatic, PipeAndOrificeLimitsByTapping)
{
    // With tapping 0 the orifice may run from D times the root of 0.05 to 0.8 D, so D = 100 gives
    // 22.36 to 80. With tapping 1 it runs from 0.2 D to D times the root of 0.56, but not below
    // 12.5: for D = 50 the lower limit is 12.5, not 10.
    const struct {
        int tapping;
        const char *pipe;
        const char *orifice;
        const char *limits;
    } cases[] = {
        {0, "100", "90", "22.360680 до 80.000000"},
        {1, "100", "90", "20.000000 до 74.833148"},
        {1, "50", "5", "12.500000 до 37.416574"},
    };
    for (const auto &c : cases) {
        open({.tapping = c.tapping});
        editor->type(kPipeDiameter, QString::fromLatin1(c.pipe));
        editor->type(kOrificeDiameter, QString::fromLatin1(c.orifice));
        EXPECT_EQ(refusal(), range(c.limits)) << c.tapping << " " << c.pipe;
    }
    open({.tapping = 1});
    editor->type(kPipeDiameter, QStringLiteral("800"));
    // The orifice of 50 from the reply is also too small for a pipe of 800, yet the message is
    // about the pipe, so the pipe is checked first.
    EXPECT_EQ(refusal(), range("50.000000 до 760.000000"));
    // Corner tapping lifts the 760 limit, and 300 lies within the orifice limits for D = 800,
    // about 179 to 640. The choice also changes the last byte of the frame to 0.
    editor->dialog()->findChild<QRadioButton *>(controlName(kCorner))->setChecked(true);
    editor->type(kOrificeDiameter, QStringLiteral("300"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply);
    frame.replace(53, 4, floatBytes(800.0f, false));
    frame.replace(57, 4, floatBytes(300.0f, false));
    frame[97] = 0;
    EXPECT_EQ(written().toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// A counter run writes only the gas quality and the gauge atmospheric pressure.
TEST_F(CosvariStatic, CounterRunWritesGasQualityOnly)
{
    open({.counter = true});
    EXPECT_FALSE(enabled(kPipeDiameter));
    EXPECT_FALSE(enabled(kCorner));
    // This diameter must be neither checked nor sent: the expected frame keeps the 100 from the
    // reply.
    editor->type(kPipeDiameter, QStringLiteral("5"));
    editor->type(kDensity, QStringLiteral("0.7"));
    editor->type(kAtmosphere, QStringLiteral("745"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply);
    frame.replace(21, 4, floatBytes(0.7f, false));
    frame.replace(25, 4, floatBytes(745.0f, false));
    EXPECT_EQ(written().toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Three coefficients: the typed mantissas are checked and stored scaled; a grade
// fills the pipe ones.
TEST_F(CosvariStatic, ThreeCoefficientsStoredScaled)
{
    open({.threeCoefficients = true});
    editor->type(kOrificeA2, QStringLiteral("-1001"));
    EXPECT_EQ(refusal(), range("-1000.000000 до 1000.000000"));
    editor->type(kOrificeA2, QStringLiteral("-5"));
    auto *grades = editor->dialog()->findChild<QComboBox *>(controlName(kPipeGrades));
    const int grade = grades->findText(QString::fromUtf8("12Х18М10Т"));
    grades->setCurrentIndex(grade);
    // Qt emits activated on a user's choice and not on setCurrentIndex, so the signal is raised by
    // hand to make the editor fill in the coefficients.
    emit grades->activated(grade);
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply);
    // The product is formed in double and then narrowed, because the bytes are compared exactly
    // and a differently rounded float would fail. The mantissas scale by 1e-6, 1e-9 and 1e-12 in
    // turn.
    frame.replace(73, 4, floatBytes(static_cast<float>(-5 * 1e-12), false));
    frame.replace(77, 4, floatBytes(static_cast<float>(15.6 * 1e-6), false));
    frame.replace(81, 4, floatBytes(static_cast<float>(8.3 * 1e-9), false));
    frame.replace(85, 4, floatBytes(static_cast<float>(6.5 * 1e-12), false));
    EXPECT_EQ(written().toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

} // namespace
} // namespace qm::scanner
