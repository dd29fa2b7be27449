#include "scanner/views/constants.h"

#include "dialogharness.h"
#include "scanner/views/reportlist.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace constantsid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

// The constants of computer 5, run 2: flags, then the differential pressure,
// pressure and temperature constants between two device bytes.
QByteArray constantsReply(int flags, bool swap)
{
    QByteArray reply("\x55\x05\x16\x89\x02\xA5", 6);
    reply.append(static_cast<char>(flags));
    reply += floatBytes(1200.0f, swap) + floatBytes(5.5f, swap) + floatBytes(12.0f, swap);
    reply.append('\x5A');
    return reply;
}

// The write of that reply unchanged but for its flags: 0xBB, address, 38, code 9,
// run, password "11", then the reply's bytes 5..19.
QByteArray frameOf(const QByteArray &reply, int flags)
{
    QByteArray frame("\xBB\x05\x26\x09\x02", 5);
    frame += QByteArray("11") + QByteArray(14, ' ') + reply.mid(5, 15);
    frame[22] = static_cast<char>(flags);
    return frame;
}

QString hex(const QByteArray &frame) { return QString::fromLatin1(frame.toHex(' ')); }

class MireldaConstants : public ::testing::Test {
protected:
    void open(int flags, bool swap = true)
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        computer = std::make_unique<StandInChannel>(QStringLiteral("type=MIRELDA\npassword=11\nswap=%1").arg(swap ? 0 : 1));
        computer->setRequest('n', 2);
        reply = constantsReply(flags, swap);
        computer->setReply(reply);
        editor = std::make_unique<DialogDriver>(makeMireldaConstants(computer->channel(), computer->context()));
    }
    QCheckBox *box(int id) const { return editor->dialog()->findChild<QCheckBox *>(controlName(id)); }
    QByteArray written() const { return computer->sendFrame(36); }

    std::unique_ptr<DialogDriver> editor;
    std::unique_ptr<StandInChannel> computer;
    QByteArray reply;
};

TEST_F(MireldaConstants, NothingOnConstantsWritesTheReplyBack)
{
    open(0x07);
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Mirelda 5, Run 2 : Константы"));
    for (int id : {kPressureTicked, kTemperatureTicked, kDifferentialTicked})
        EXPECT_FALSE(box(id)->isChecked()) << id;
    EXPECT_EQ(editor->text(kDifferential), QLatin1String("1200.00"));
    EXPECT_EQ(editor->text(kPressure), QLatin1String("5.5000"));
    EXPECT_EQ(editor->text(kTemperature), QLatin1String("12.000"));
    for (int id : {kPressure, kTemperature, kDifferential})
        EXPECT_FALSE(editor->edit(id)->isEnabled()) << id;
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    EXPECT_EQ(hex(written()), hex(frameOf(reply, 0x07)));
}

// Ticking a box enables its field; the ticked constant is read, in the device's
// byte order, and its flag bit cleared.
TEST_F(MireldaConstants, TickedTemperatureGoesOnItsConstant)
{
    for (const bool swap : {true, false}) {
        open(0x07, swap);
        box(kTemperatureTicked)->click();
        EXPECT_TRUE(editor->edit(kTemperature)->isEnabled());
        EXPECT_FALSE(editor->edit(kPressure)->isEnabled());
        editor->type(kTemperature, QStringLiteral("-15.5"));
        editor->pressWrite();
        ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
        QByteArray frame = frameOf(reply, 0x05);
        frame.replace(31, 4, floatBytes(-15.5f, swap));
        EXPECT_EQ(hex(written()), hex(frame)) << swap;
    }
}

// A field whose box is not ticked is not read: whatever it holds, the device's
// own constant goes back.
TEST_F(MireldaConstants, ReadsOnlyTickedFields)
{
    open(0x00);
    box(kPressureTicked)->click();
    EXPECT_FALSE(editor->edit(kPressure)->isEnabled());
    editor->type(kPressure, QStringLiteral("abc"));
    editor->type(kDifferential, QStringLiteral("25000"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(reply, 0x01);
    frame.replace(23, 4, floatBytes(25000.0f, true));
    EXPECT_EQ(hex(written()), hex(frame));
}

TEST_F(MireldaConstants, RefusesAConstantOutOfRange)
{
    open(0x00);
    editor->type(kPressure, QStringLiteral("0"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    editor->type(kPressure, QStringLiteral("1"));
    editor->type(kTemperature, QStringLiteral("100.5"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes(),
              QStringList({QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.010000 до 105.000000"),
                           QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от -40.000000 до 100.000000")}));
    EXPECT_EQ(computer->sendFrame(36), QByteArray(36, '\0'));
}

} // namespace
} // namespace qm::scanner
