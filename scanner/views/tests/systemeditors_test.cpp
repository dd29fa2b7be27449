#include "scanner/views/systemeditors.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/timechange.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace systemid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

using Factory = QDialog *(*)(CChannel &, const DialogContext &);

// 0xAA, address, length, code 35 and the password "11" of every fixture.
QByteArray frameHead(int address, int length)
{
    // Four bytes and the password padded to 16 with blanks make the 20 bytes in front of the
    // fields. The length counts the whole frame, including the two last bytes that written() cuts
    // off.
    QByteArray head("\xAA", 1);
    head.append(static_cast<char>(address)).append(static_cast<char>(length)).append(35);
    return head + QByteArray("11") + QByteArray(14, ' ');
}

// Pads with blanks to the 16 bytes of a name field. The text may have at most 16 characters, each
// one byte in this code page.
QByteArray oem16(const char *text)
{
    const QByteArray field = codepage::toCp866(QString::fromUtf8(text));
    return field + QByteArray(16 - field.size(), ' ');
}

// A system reply of the Tarvenix family: relay by differential pressures, cycle
// 3 s, contract hour 10, the seven limits, sleep mode on.
QByteArray tarvenixReply(int relay)
{
    // Relay is byte 4, cycle byte 5, contract hour byte 6, the limits take bytes 7 to 34 and the
    // sleep mode is byte 35. Tests patch the reply and the frame by these offsets.
    QByteArray reply("\x55\x07\x26\xA3", 4);
    reply.append(static_cast<char>(relay)).append(3).append(10);
    for (float value : {6.5f, 200.0f, 1000.0f, 500.0f, 10000.0f, 30.0f, 5.0f})
        reply += floatBytes(value, false);
    return reply.append('\0');
}

// Holds one channel and one editor at a time and can be reopened within a test. The editor is
// declared after the channel it works on, so it is destroyed first; open() keeps the same order.
class SystemEditors : public ::testing::Test {
protected:
    void open(const QString &keys, int number, const QByteArray &bytes, Factory make)
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        // The password is put in front of the test's keys so that the sent head matches
        // frameHead().
        computer = std::make_unique<StandInChannel>(QStringLiteral("password=11\n") + keys, number);
        computer->setRequest('y', 1);
        // The bytes are kept because tests build the expected frame from the reply they opened
        // with.
        reply = bytes;
        computer->setReply(reply);
        editor = std::make_unique<DialogDriver>(make(computer->channel(), computer->context()));
    }
    // Takes the full frame length and drops the last two bytes, which the expected frames do not
    // contain.
    QByteArray written(int length) const { return computer->sendFrame(length).left(length - 2); }
    // Gives null when the dialog has no such control, which tests use to check that an option is
    // not offered.
    template <typename Control> Control *control(int id) const
    {
        return editor->dialog()->findChild<Control *>(controlName(id));
    }
    // A failed ASSERT here leaves only this helper, and the test itself goes on; the boxes in the
    // message tell why the editor did not accept.
    void write()
    {
        editor->pressWrite();
        ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    }
    // Opens the rule dialog with the button `id`.
    TimeChangeDialog *openRule(int id) const
    {
        // Visibility picks the dialog, since a rule dialog closed earlier may still be a child of
        // the editor. Without a visible one the result is null, so callers check it first.
        control<QPushButton>(id)->click();
        for (TimeChangeDialog *rule : editor->dialog()->findChildren<TimeChangeDialog *>())
            if (rule->isVisible())
                return rule;
        return nullptr;
    }

    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> editor;
    QByteArray reply;
};

// Every field goes to its reply offset plus 16, the typed ones included.
TEST_F(SystemEditors, TarvenixWritesEveryFieldBehindThePassword)
{
    open(QStringLiteral("type=TARVENIX"), 7, tarvenixReply(1), makeTarvenixSystemParams);
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Tarvenix 7: системные параметры"));
    EXPECT_TRUE(control<QRadioButton>(kRelayDifferential)->isChecked());
    EXPECT_EQ(control<QRadioButton>(kRelayOther), nullptr);
    EXPECT_EQ(control<QRadioButton>(kSleepOn), nullptr);
    EXPECT_EQ(editor->text(kBattery), QLatin1String("6.5000"));
    editor->type(kBattery, QStringLiteral("5.25"));
    editor->type(kContractHour, QStringLiteral("23"));
    write();
    // The head and reply bytes 4 to 34 make 51 bytes, which is 53 without the last two. The
    // contract hour moves from 6 to 22 and the battery limit from 7 to 23; the sleep byte 35 is
    // not part of this frame.
    QByteArray frame = frameHead(7, 53) + reply.mid(4, 31);
    frame[22] = 23;
    frame.replace(23, 4, floatBytes(5.25f, false));
    EXPECT_EQ(written(53).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// A value out of range keeps the editor open with one message, and the send frame stays all zeros,
// so nothing is written in part. The keys name a Brastow computer, which uses the same editor.
TEST_F(SystemEditors, TarvenixRefusesSixSecondCycle)
{
    open(QStringLiteral("type=BRASTOW"), 7, tarvenixReply(0), makeTarvenixSystemParams);
    EXPECT_TRUE(control<QRadioButton>(kRelayOff)->isChecked());
    editor->type(kCycle, QStringLiteral("6"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes(), QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 1 до 5")});
    EXPECT_EQ(computer->sendFrame(53), QByteArray(53, '\0'));
}

// A relay code the editor does not know is shown as it is and goes back
// unchanged; a known one chosen instead replaces it.
TEST_F(SystemEditors, UnknownRelayCodeGoesBackUnchanged)
{
    open(QStringLiteral("type=TARVENIX"), 7, tarvenixReply(7), makeTarvenixSystemParams);
    auto *other = control<QRadioButton>(kRelayOther);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), QLatin1String("7"));
    EXPECT_TRUE(other->isChecked());
    write();
    EXPECT_EQ(written(53)[20], 7);

    // The first editor was accepted by its write, so the second choice needs a fresh one on the
    // same reply.
    open(QStringLiteral("type=TARVENIX"), 7, tarvenixReply(7), makeTarvenixSystemParams);
    control<QRadioButton>(kRelayVolume)->setChecked(true);
    write();
    EXPECT_EQ(written(53)[20], 2);
}

// Quindle: the sleep byte at 51 of a 54-byte frame, 0 for "Вкл.", 1 for "Выкл.".
TEST_F(SystemEditors, QuindleSendsTheSleepMode)
{
    open(QStringLiteral("type=QUINDLE"), 7, tarvenixReply(2), makeQuindleSystemParams);
    EXPECT_TRUE(control<QRadioButton>(kRelayVolume)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(kSleepOn)->isChecked());
    write();
    // One byte longer than the Tarvenix frame, because reply byte 35 is copied too and lands at
    // 51.
    EXPECT_EQ(written(54).toHex(' ').toStdString(), (frameHead(7, 54) + reply.mid(4, 32)).toHex(' ').toStdString());

    // A sleep byte of 5 is neither of the two values sent, yet it has to show as switched off.
    QByteArray asleep = tarvenixReply(2);
    asleep[35] = 5;
    open(QStringLiteral("type=QUINDLE"), 7, asleep, makeQuindleSystemParams);
    EXPECT_TRUE(control<QRadioButton>(kSleepOff)->isChecked());
    control<QRadioButton>(kSleepOn)->setChecked(true);
    write();
    EXPECT_EQ(written(54)[51], 0);
}

// Cosvari: period from the low four bits of byte 4, contract hour, both rules.
QByteArray cosvariReply(int periodByte)
{
    // The period is byte 4, the hour byte 5, the summer rule bytes 6 to 8 and the winter rule
    // bytes 9 to 11.
    QByteArray reply("\x55\x03\x0E\xA3", 4);
    reply.append(static_cast<char>(periodByte)).append(8);
    return reply + QByteArray("\x03\xC9\x02\x0A\xC9\x03", 6);
}

// The period byte 0x35 has low bits 5, so the list shows 5 and the frame carries 0x05: the upper
// four bits are not sent back.
TEST_F(SystemEditors, CosvariWritesPeriodHourAndRules)
{
    open(QStringLiteral("type=COSVARI"), 3, cosvariReply(0x35), makeCosvariSystemParams);
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Cosvari 3: системные параметры"));
    auto *period = control<QComboBox>(kPeriod);
    EXPECT_EQ(period->count(), 12);
    EXPECT_EQ(period->currentText(), QLatin1String("5"));
    editor->type(kContractHour, QStringLiteral("9"));
    write();
    EXPECT_EQ(written(30).toHex(' ').toStdString(),
              (frameHead(3, 30) + QByteArray("\x05\x09\x03\xC9\x02\x0A\xC9\x03", 8)).toHex(' ').toStdString());
}

// The rule dialog edits the reply's rule, which the next write sends.
TEST_F(SystemEditors, CosvariSendsTheEditedRule)
{
    open(QStringLiteral("type=COSVARI"), 3, cosvariReply(0x05), makeCosvariSystemParams);
    TimeChangeDialog *summer = openRule(kSummer);
    ASSERT_NE(summer, nullptr);
    EXPECT_EQ(summer->windowTitle(), QString::fromUtf8("Переход на летнее время"));
    auto *ordinal = summer->findChild<QComboBox *>(controlName(timechangeid::kOrdinal));
    auto *weekday = summer->findChild<QComboBox *>(controlName(timechangeid::kWeekday));
    ordinal->setCurrentIndex(3);
    weekday->setCurrentIndex(6);
    // The summer dialog has to be closed before the winter one opens, because openRule() returns
    // the first visible rule dialog.
    summer->findChild<QPushButton *>(controlName(1))->click();
    TimeChangeDialog *winter = openRule(kWinter);
    ASSERT_NE(winter, nullptr);
    EXPECT_EQ(winter->findChild<QLineEdit *>(controlName(timechangeid::kMonth))->text(), QLatin1String("10"));
    winter->findChild<QLineEdit *>(controlName(timechangeid::kHour))->setText(QStringLiteral("4"));
    winter->findChild<QPushButton *>(controlName(1))->click();
    write();
    // The rules start at 6 + 16 = 22. In the summer rule just the middle byte changes, from C9 to
    // B9, and in the winter rule just the hour, from 3 to 4, so an edit must leave the rest of its
    // rule alone.
    EXPECT_EQ(written(30).mid(22).toHex(' ').toStdString(),
              QByteArray("\x03\xB9\x02\x0A\xC9\x04", 6).toHex(' ').toStdString());
}

// A period the list does not hold is shown and written back as it is.
TEST_F(SystemEditors, CosvariKeepsAnUnlistedPeriod)
{
    open(QStringLiteral("type=COSVARI"), 3, cosvariReply(0x07), makeCosvariSystemParams);
    auto *period = control<QComboBox>(kPeriod);
    EXPECT_EQ(period->currentText(), QLatin1String("7"));
    write();
    EXPECT_EQ(written(30)[20], 7);

    // The four-bit limit holds for reading alone: 60 does not fit in four bits and is still
    // written as a whole byte.
    open(QStringLiteral("type=COSVARI"), 3, cosvariReply(0x07), makeCosvariSystemParams);
    control<QComboBox>(kPeriod)->setCurrentIndex(control<QComboBox>(kPeriod)->findText(QStringLiteral("60")));
    write();
    EXPECT_EQ(written(30)[20], 60);
}

// A Mirelda system reply: period, cycle, contract hour, then marked bytes so that
// a copy out of place shows; the rules and the name at the layout's offsets.
QByteArray mireldaReply(int period, int summer, int winter, int name)
{
    // The marks run from 0x47 at byte 7 to 0x7F at byte 63, each different, so a shift by one byte
    // shows in the comparison. They are set first, and the real fields then overwrite them.
    QByteArray reply(64, '\0');
    for (int i = 7; i < reply.size(); ++i)
        reply[i] = static_cast<char>(0x40 + i);
    reply.replace(0, 7, QByteArray("\x55\x05\x40\xA3", 4).append(static_cast<char>(period)).append(2).append(6));
    reply.replace(summer, 3, QByteArray("\x03\xC9\x02", 3));
    reply.replace(winter, 3, QByteArray("\x0A\xC9\x03", 3));
    reply.replace(name, 16, oem16("Узел 1"));
    return reply;
}

// Each layout: where the rules and the name are, how long the frame is and
// whether the name is written.
TEST_F(SystemEditors, MireldaLayoutsByComputerAndFirmware)
{
    // The length decides how much of the reply is copied: 63 ends with byte 44, the last of a name
    // at 29, and 66 with byte 47, the last of a name at 32. The lengths 53 and 54 stop inside the
    // name, whose first bytes then go back as received.
    const struct {
        const char *keys;
        int length, summer, winter, name;
        bool nameWritten;
    } layouts[] = {
        {"type=MIRELDA\nnVersPO=38", 53, 23, 26, 29, false},
        {"type=MIRELDA\nnVersPO=39", 63, 23, 26, 29, true},
        {"type=PENDREL\nnVersPO=44", 63, 23, 26, 29, true},
        {"type=MIRELDA\nnVersPO=45", 66, 24, 28, 32, true},
        {"type=DELVANE\nnVersPO=30", 54, 24, 28, 32, false},
        {"type=DELVANE\nnVersPO=40", 54, 24, 28, 32, false},
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.keys);
        open(QString::fromLatin1(layout.keys), 5, mireldaReply(15, layout.summer, layout.winter, layout.name),
             makeMireldaSystemParams);
        EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Mirelda 5: системные параметры"));
        // The name can be edited just where the frame has room for all of it.
        EXPECT_EQ(editor->edit(kObjectName)->isEnabled(), layout.nameWritten);
        // Month 3 here and month 10 in the winter dialog prove that each rule is read from its own
        // offset.
        TimeChangeDialog *summer = openRule(kSummer);
        ASSERT_NE(summer, nullptr);
        EXPECT_EQ(summer->findChild<QLineEdit *>(controlName(timechangeid::kMonth))->text(), QLatin1String("3"));
        // Rejecting leaves the rule as it was, so the expected frame still holds the device's
        // bytes.
        summer->reject();
        TimeChangeDialog *winter = openRule(kWinter);
        ASSERT_NE(winter, nullptr);
        EXPECT_EQ(winter->findChild<QLineEdit *>(controlName(timechangeid::kMonth))->text(), QLatin1String("10"));
        winter->reject();
        if (layout.nameWritten) {
            EXPECT_EQ(editor->text(kObjectName), QString::fromUtf8("Узел 1"));
            editor->type(kObjectName, QString::fromUtf8("Узел 2"));
        }
        control<QComboBox>(kPeriod)->setCurrentIndex(0);
        editor->type(kContractHour, QStringLiteral("12"));
        write();
        // Subtracting 22 takes off the 20 head bytes and the two last ones, which leaves the
        // number of reply bytes in the frame.
        QByteArray frame = frameHead(5, layout.length) + reply.mid(4, layout.length - 22);
        // The first entry of the period list is 1 minute.
        frame[20] = 1;
        frame[22] = 12;
        if (layout.nameWritten)
            frame.replace(layout.name + 16, 16, oem16("Узел 2"));
        EXPECT_EQ(written(layout.length).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
    }
}

// A computer with eeprom offers 1..30; a device period of 60 stays 60.
TEST_F(SystemEditors, MireldaEepromOffersUpToThirtyMinutes)
{
    open(QStringLiteral("type=MIRELDA\neeprom=1\nnVersPO=30"), 5, mireldaReply(10, 23, 26, 29),
         makeMireldaSystemParams);
    auto *period = control<QComboBox>(kPeriod);
    QStringList offered;
    for (int i = 0; i < period->count(); ++i)
        offered << period->itemText(i);
    EXPECT_EQ(offered.join(' '), QLatin1String("1 2 3 4 5 6 10 12 15 20 30"));
    EXPECT_EQ(period->currentText(), QLatin1String("10"));

    // The list ends at 30, so the editor has to show and send a value it does not offer; otherwise
    // a write would change the period without the operator's doing.
    open(QStringLiteral("type=MIRELDA\neeprom=1\nnVersPO=30"), 5, mireldaReply(60, 23, 26, 29),
         makeMireldaSystemParams);
    EXPECT_EQ(control<QComboBox>(kPeriod)->currentText(), QLatin1String("60"));
    write();
    EXPECT_EQ(written(53)[20], 60);

    // The same firmware without eeprom gets the list of twelve periods.
    open(QStringLiteral("type=MIRELDA\nnVersPO=30"), 5, mireldaReply(60, 23, 26, 29), makeMireldaSystemParams);
    EXPECT_EQ(control<QComboBox>(kPeriod)->count(), 12);
}

// no_summer_winter disables both rule buttons; b153 bit 0x04 on a Pendrel-style
// computer shows a 1.5 s cycle, and the cycle byte goes back as the device sent it.
TEST_F(SystemEditors, MireldaSummerWinterAndHalfSecondCycle)
{
    open(QStringLiteral("type=PENDREL\nnVersPO=30\nno_summer_winter=1\nb153=4"), 5, mireldaReply(5, 23, 26, 29),
         makeMireldaSystemParams);
    EXPECT_FALSE(control<QPushButton>(kSummer)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(kWinter)->isEnabled());
    // The shown 1.5 is not what is stored: the cycle byte is 2, and the read-only field must not
    // turn it into anything else on a write.
    EXPECT_EQ(editor->text(kCycle), QLatin1String("1.5"));
    EXPECT_TRUE(editor->edit(kCycle)->isReadOnly());
    write();
    EXPECT_EQ(written(53)[21], 2);

    // The same b153 bit has no effect on the cycle shown for a Mirelda, and without
    // no_summer_winter the rule button works.
    open(QStringLiteral("type=MIRELDA\nnVersPO=30\nb153=4"), 5, mireldaReply(5, 23, 26, 29), makeMireldaSystemParams);
    EXPECT_TRUE(control<QPushButton>(kSummer)->isEnabled());
    EXPECT_EQ(editor->text(kCycle), QLatin1String("2"));
}

// The name's field takes at most 15 characters, shown and sent; the 16th byte
// is a blank.
TEST_F(SystemEditors, MireldaObjectNameLengthIsFifteenCharactersAndABlank)
{
    // The three names have 15, 16 and 17 characters; the longer two are cut to 15 while typing,
    // before the write.
    const struct {
        const char *typed;
        const char *sent;
    } names[] = {
        {"ГРС Северная-15", "ГРС Северная-15"},
        {"ГРС Северная-16А", "ГРС Северная-16"},
        {"ГРС Северная-17АБ", "ГРС Северная-17"},
    };
    for (const auto &name : names) {
        SCOPED_TRACE(name.typed);
        open(QStringLiteral("type=MIRELDA\nnVersPO=40"), 5, mireldaReply(5, 23, 26, 29), makeMireldaSystemParams);
        editor->type(kObjectName, QString::fromUtf8(name.typed));
        EXPECT_EQ(editor->text(kObjectName), QString::fromUtf8(name.sent));
        write();
        // The name starts at reply byte 29 and so at frame byte 45. Even a name of full length
        // leaves the field's last byte blank.
        const QByteArray field = written(63).mid(29 + 16, 16);
        EXPECT_EQ(field.toHex(' ').toStdString(), oem16(name.sent).toHex(' ').toStdString());
        EXPECT_EQ(field[15], ' ');
    }
    // A device's name of 16 characters goes back as the editor reads it.
    open(QStringLiteral("type=MIRELDA\nnVersPO=40"), 5,
         mireldaReply(5, 23, 26, 29).replace(29, 16, codepage::toCp866(QString::fromUtf8("ГРС Северная-16А"))),
         makeMireldaSystemParams);
    // The 16th character is lost on reading, so a write without any typing still changes the name:
    // the letter at reply byte 44 goes back as a blank at frame byte 60.
    EXPECT_EQ(editor->text(kObjectName), QString::fromUtf8("ГРС Северная-16"));
    write();
    EXPECT_EQ(written(63).mid(45, 16), oem16("ГРС Северная-16"));
}

} // namespace
} // namespace qm::scanner
