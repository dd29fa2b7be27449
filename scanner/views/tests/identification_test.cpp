#include "scanner/views/identification.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/results/resultdialogs.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/resultdialoghost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::scanner {
namespace {

using namespace identificationid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

// Gives a name field of 16 CP866 bytes, so the six letters of "Восток" get ten blanks. The name
// must not exceed 16 characters: a longer one is not cut and would change the length of the frame
// it is put into.
QByteArray oem16(const char *name)
{
    const QByteArray text = codepage::toCp866(QString::fromUtf8(name));
    return text + QByteArray(16 - text.size(), ' ');
}

// Takes int so that values above 127, such as 0x89, can be listed without a cast at each use.
// Zeros are kept as ordinary bytes, which a plain C string would end at.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// "11" blank-padded to 16 bytes: the password of every stand-in computer here.
const QByteArray kPassword = QByteArray("11") + QByteArray(14, ' ');

// The text edit hands its lines back separated by a bare line feed, so expected texts written with
// CR LF have to be converted before they are compared with this.
QString descriptionOf(const DialogDriver &dialog)
{
    return dialog.dialog()->findChild<QPlainTextEdit *>(controlName(kDescription))->toPlainText();
}

// Makes a failed frame comparison readable: the head of a Tarvenix write prints as "aa 07 1c 1e".
QString hex(const QByteArray &frame) { return QString::fromLatin1(frame.toHex(' ')); }

// ------------------------------------------------------------------ Tarvenix family

QByteArray tarvenixReply(int runBits)
{
    // Names stand 17 bytes apart, at 5, 22 and 39, and all three are filled whatever runBits says.
    // A test with two runs therefore also shows that the third name is left out because of the
    // count and not because it is blank.
    QByteArray reply(64, '\0');
    reply.replace(0, 5, bytes({0x55, 7, 64, 0x89, runBits}));
    reply.replace(5, 16, oem16("Восток"));
    reply.replace(22, 16, oem16("Запад"));
    reply.replace(39, 16, oem16("Север"));
    reply.replace(56, 7, bytes({3, 20, 24, 10, 5, 9, 8})); // 20.03.24 10:05:09, contract hour 8
    return reply;
}

// Holds one Tarvenix computer, number 7, and the dialog opened on it. The computer is declared
// first, so it outlives the dialog that uses its channel.
class TarvenixIdentification : public ::testing::Test {
protected:
    // Must be called before a test touches dialog, which is null until then. The request and reply
    // are set first because the dialog shows what they contain.
    void open(int runBits)
    {
        computer.setRequest('i');
        computer.setReply(tarvenixReply(runBits));
        dialog = std::make_unique<DialogDriver>(makeTarvenixIdentification(computer.channel(), computer.context()));
    }
    StandInChannel computer{QStringLiteral("type=TARVENIX\npassword=11"), 7};
    std::unique_ptr<DialogDriver> dialog;
};

TEST_F(TarvenixIdentification, DescribesTheRunsItHas)
{
    open(2);
    EXPECT_EQ(dialog->dialog()->windowTitle(), QString::fromUtf8("Tarvenix 7: идентификация/установка времени"));
    // The text function is called on the raw reply and gives CR LF line ends, while the same text
    // read back from the control below has line feeds only.
    EXPECT_EQ(TarvenixIdentificationText(computer.channel().GetReplyFrame()),
              QString::fromUtf8("Количество ниток: 2\r\n\r\nИмя нитки 1: Восток\r\nИмя нитки 2: Запад"
                                "\r\n\r\nКонтрактный час: 8"));
    EXPECT_EQ(descriptionOf(*dialog),
              QString::fromUtf8("Количество ниток: 2\n\nИмя нитки 1: Восток\nИмя нитки 2: Запад\n\nКонтрактный час: 8"));
    // With no runs the name block is empty but the line breaks around it remain, hence three in a
    // row before the contract hour. The array is a named local, so the pointer passed on stays
    // valid during the call.
    const QByteArray noRuns = tarvenixReply(0);
    EXPECT_EQ(TarvenixIdentificationText(reinterpret_cast<const std::uint8_t *>(noRuns.constData())),
              QString::fromUtf8("Количество ниток: 0\r\n\r\n\r\nКонтрактный час: 8"));
}

// The whole time goes to the device as typed, in the order month, day, year, hour,
// minute, second.
TEST_F(TarvenixIdentification, SetsTheClockOutright)
{
    open(1);
    const int shown[] = {kDay, kMonth, kYear, kHour, kMinute, kSecond};
    // Numbers are shown without leading zeros: 10:05:09 in the reply appears as 10, 5 and 9.
    const char *values[] = {"20", "3", "24", "10", "5", "9"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dialog->text(shown[i]), QLatin1String(values[i]));
        EXPECT_FALSE(dialog->edit(shown[i])->isReadOnly());
    }
    // The six new values all differ from one another, so two fields swapped in the frame would be
    // noticed.
    dialog->type(kDay, QStringLiteral("31"));
    dialog->type(kMonth, QStringLiteral("12"));
    dialog->type(kYear, QStringLiteral("25"));
    dialog->type(kHour, QStringLiteral("23"));
    dialog->type(kMinute, QStringLiteral("59"));
    dialog->type(kSecond, QStringLiteral("58"));
    dialog->pressWrite();
    ASSERT_EQ(dialog->result(), QDialog::Accepted) << dialog->boxes().join('\n').toStdString();
    // Four head bytes, 16 of password and six of time make 26. The length byte says 28 because it
    // also counts the two closing bytes, which the comparison leaves out.
    const QByteArray frame = bytes({0xAA, 7, 28, 30}) + kPassword + bytes({12, 31, 25, 23, 59, 58});
    EXPECT_EQ(hex(computer.sendFrame(26)), hex(frame));
}

// The two bad fields are tried one after the other in the same dialog, which must stay usable
// after the first refusal. The month is corrected before the day is spoiled, so each press yields
// exactly one message.
TEST_F(TarvenixIdentification, RefusesAnImpossibleMonthOrDay)
{
    open(1);
    dialog->type(kMonth, QStringLiteral("13"));
    dialog->pressWrite();
    EXPECT_FALSE(dialog->result());
    dialog->type(kMonth, QStringLiteral("12"));
    dialog->type(kDay, QStringLiteral("0"));
    dialog->pressWrite();
    EXPECT_FALSE(dialog->result());
    EXPECT_EQ(dialog->boxes(),
              QStringList({QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 1 до 12"),
                           QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 1 до 31")}));
    // Neither press may have reached the device, so the send frame is still all zeros.
    EXPECT_EQ(computer.sendFrame(26), QByteArray(26, '\0'));
}

// ------------------------------------------------------------------ Mirelda protocol

// A Mirelda-protocol identification of computer 5 at 20.03.24 10:20:30 (a
// Wednesday, weekday 4), in the base layout or moved by the extended shifts.
// Run 1: gas condensate, gauge pressure, differential pressure with the low-range
// sensor, HART pressure and high-range sensors wired together with the
// differential one; run 2: gas by counter, analogue sensors.
QByteArray mireldaReply(bool extended, bool yearFirst = false)
{
    // The extended layout does not move everything by the same amount: the clock goes from 56 to
    // 60, the method byte from 70 to 75 and the units from 98 to 104.
    const int v = extended ? 5 : 0, c = extended ? 4 : 0, u = extended ? 6 : 0;
    // A run takes one more byte in the extended layout. Names therefore start at 5 and 22 in the
    // base layout, but at 6 and 24 in the extended one, each followed by the run's configuration
    // byte.
    const int stride = extended ? 18 : 17;
    QByteArray reply(160, '\0');
    reply.replace(0, 5, bytes({0x55, 5, 160, 0x89, 0x02}));
    reply.replace(stride - 12, 16, oem16("Нитка 1"));
    reply[stride - 12 + 16] = char(0x35);
    reply.replace(2 * stride - 12, 16, oem16("Нитка 2"));
    reply[2 * stride - 12 + 16] = char(0xE0);
    reply[70 + v] = 5;
    reply.replace(71 + v, 2, bytes({0x21, 0x00}));
    // Weekday and day share a byte: 4 in the top three bits and 20 in the low five give 148, or
    // 0x94.
    const int day = (4 << 5) | 20;
    // The year goes either third or first, and hour, minute and second keep their places. The
    // seventh byte, 0x8A, is 0x80 plus 10, and the dialog must show contract hour 10, so the top
    // bit does not count towards the hour.
    reply.replace(56 + c, 7, yearFirst ? bytes({24, 3, day, 10, 20, 30, 0x8A}) : bytes({3, day, 24, 10, 20, 30, 0x8A}));
    // The leading 30 and 5 come out as software version 30.05, the second number padded to two
    // digits.
    reply.replace(63 + v, 7, bytes({30, 5, 2, 0, 0x80, 0x02, 21}));
    reply.replace(98 + u, 7, bytes({1, 0, 0, 0, 2, 1, 0}));
    return reply;
}

// The full text for mireldaReply(false) on firmware 30. Lines about density input and the
// low-range sensor appear for run 1 alone, since run 2 measures gas by counter. The test turns CR
// LF into line feeds before comparing.
const char *const kMireldaBaseText =
    "Количество ниток:\t2"
    "\r\nМетод расчета: ГОСТ-GERG-91 мод."
    "\r\n======\r\nИмя нитки 1: Нитка 1"
    "\r\n======\r\nКонфигурация нитки 1:\r\nИзмеряется: газоконденсат"
    "\r\nТип стат. давления: избыточное"
    "\r\nСпособ ввода плотности: ручной"
    "\r\n======\r\nТипы датчиков для нитки 1:"
    "\r\nИзмерение расхода: по перепаду\r\nПДН измеряется"
    "\r\nДатчик Д:\tHART"
    "\r\nДатчик Т:\tаналоговый"
    "\r\nДатчик ПДВ:\tHART"
    "\r\nДатчик ПДН:\tаналоговый"
    "\r\nHART датчики: совмещенные по Д, Т, ПД"
    "\r\n======\r\nИмя нитки 2: Нитка 2"
    "\r\n======\r\nКонфигурация нитки 2:\r\nИзмеряется: газ"
    "\r\nТип стат. давления: абсолютное"
    "\r\n======\r\nТипы датчиков для нитки 2:"
    "\r\nИзмерение расхода: с помощью счетчика"
    "\r\nДатчик Д:\tаналоговый"
    "\r\nДатчик Т:\tаналоговый"
    "\r\n======\r\nКонтрактный час:\t10"
    "\r\nТип времени:\tзимнее"
    "\r\nДень недели:\tСреда"
    "\r\nВерсия ПО:\t30.05\r\nКод сост. внешней памяти: 02\r\nКод платы: 21"
    "\r\nПоддержка: суточных,часовых,операт. и цикл."
    "\r\n======\r\nРазмерности:"
    "\r\nОбъем/масса:\tкг"
    "\r\nПер. давления:\tкгс/м2"
    "\r\nДавление:\tкгс/см2"
    "\r\nТемпература:\tград. Цельсия"
    "\r\nАтм. давление:\tкПа"
    "\r\nВязкость:\tН*с/м2"
    "\r\nРасход:\t\tм3/ч";

// Keeps the channel alive as long as the dialog on it: members are destroyed in reverse order, so
// the dialog goes first. Both live on the heap, so moving this struct does not change the
// channel's address.
struct OpenedMirelda {
    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> dialog;
};

// Adds the password line in front of the caller's keys, because the expected write frames carry
// it. The keys are separated by line feeds and must include the type.
OpenedMirelda openMirelda(const QString &keys, const QByteArray &reply)
{
    OpenedMirelda opened;
    opened.computer = std::make_unique<StandInChannel>(QStringLiteral("password=11\n") + keys);
    opened.computer->setRequest('i');
    opened.computer->setReply(reply);
    opened.dialog = std::make_unique<DialogDriver>(
        makeMireldaIdentification(opened.computer->channel(), opened.computer->context()));
    return opened;
}

TEST(MireldaIdentification, DescribesTheBaseLayout)
{
    const OpenedMirelda opened = openMirelda(QStringLiteral("type=MIRELDA\nnVersPO=30"), mireldaReply(false));
    EXPECT_EQ(opened.dialog->dialog()->windowTitle(), QString::fromUtf8("Mirelda 5: идентификация/установка времени"));
    EXPECT_EQ(descriptionOf(*opened.dialog), QString::fromUtf8(kMireldaBaseText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Only the minute and the second can be typed.
    const int fields[] = {kDay, kMonth, kYear, kHour, kMinute, kSecond};
    const char *values[] = {"20", "3", "24", "10", "20", "30"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(opened.dialog->text(fields[i]), QLatin1String(values[i]));
        EXPECT_EQ(opened.dialog->edit(fields[i])->isReadOnly(), i < 4) << i;
    }
}

// The extended layout (Delvane, or firmware above 44) takes the method from byte 75
// and has no time kind and no archive support lines; so has an eeprom-style
// device (byte 153 bit 0 above firmware byte 18) in the base layout.
TEST(MireldaIdentification, LeavesOutTheBaseOnlyLines)
{
    QByteArray eeprom = mireldaReply(false);
    eeprom[153] = 1;
    QByteArray extended = mireldaReply(true);
    extended[70] = 9; // the base layout's method byte, not read here
    const struct {
        QString keys;
        QByteArray reply;
    } cases[] = {{QStringLiteral("type=DELVANE\nnVersPO=40"), extended},
                 {QStringLiteral("type=MIRELDA\nnVersPO=45"), mireldaReply(true, true)},
                 {QStringLiteral("type=MIRELDA\nnVersPO=30"), eeprom}};
    // The three rows reach the short text by different routes: by family, by firmware 45, and by
    // the eeprom bit with the base layout. The same checks must hold for each.
    for (const auto &c : cases) {
        const OpenedMirelda opened = openMirelda(c.keys, c.reply);
        const QString text = descriptionOf(*opened.dialog);
        EXPECT_TRUE(text.contains(QString::fromUtf8("Метод расчета: ГОСТ-GERG-91 мод.\n"))) << qPrintable(c.keys);
        EXPECT_TRUE(text.contains(QString::fromUtf8("Имя нитки 2: Нитка 2\n"))) << qPrintable(c.keys);
        // Having the weekday and version lines directly next to each other also fixes their order
        // and the version format.
        EXPECT_TRUE(text.contains(QString::fromUtf8("День недели:\tСреда\nВерсия ПО:\t30.05"))) << qPrintable(c.keys);
        EXPECT_TRUE(text.endsWith(QString::fromUtf8("Расход:\t\tм3/ч"))) << qPrintable(c.keys);
        EXPECT_FALSE(text.contains(QString::fromUtf8("Тип времени"))) << qPrintable(c.keys);
        EXPECT_FALSE(text.contains(QString::fromUtf8("Поддержка"))) << qPrintable(c.keys);
        // The date must come out the same although the second row sends the year first. Reading
        // that reply month first would show 24 as the month.
        EXPECT_EQ(opened.dialog->text(kDay), QLatin1String("20")) << qPrintable(c.keys);
        EXPECT_EQ(opened.dialog->text(kMonth), QLatin1String("3")) << qPrintable(c.keys);
        EXPECT_EQ(opened.dialog->text(kYear), QLatin1String("24")) << qPrintable(c.keys);
    }
}

// The correction the dialog writes for what the operator typed against the clock
// it showed: never more than 30 minutes, the shortest way round the hour.
struct TypedClock {
    // Also decides the reply layout and the frame format of the row: DELVANE gets the extended
    // reply and a 24-byte write, the others the base reply and a 28-byte write.
    const char *type;
    int shownMinute, shownSecond;
    const char *minute, *second;
    QByteArray correction; // frame bytes from 20
};

// Differences beyond half an hour are turned round by a full hour. For Mirelda, 10 to 41 is +31
// minutes, which becomes 31 - 60 = -29, so direction 0 and amount 29. For Delvane, 0:00 to 30:01
// is 1801 seconds, which becomes 1801 - 3600 = -1799, or 0xF8F9, sent as F9 F8. Exactly 30 minutes
// still goes forward. Mirelda sends seconds only when the minute is unchanged.
TEST(MireldaIdentification, ClockCorrectionTable)
{
    const TypedClock cases[] = {
        // Mirelda: one unit per write, direction (1 forward), amount, unit (1 seconds).
        {"MIRELDA", 20, 30, "21", "30", bytes({1, 1, 0, 0, 0, 0})},
        {"MIRELDA", 20, 30, "19", "99", bytes({0, 1, 0, 0, 0, 0})}, // the second is not read
        {"MIRELDA", 59, 10, "0", "10", bytes({1, 1, 0, 0, 0, 0})},  // round the hour forward
        {"MIRELDA", 0, 10, "59", "10", bytes({0, 1, 0, 0, 0, 0})},  // and back
        {"MIRELDA", 10, 0, "40", "0", bytes({1, 30, 0, 0, 0, 0})},
        {"MIRELDA", 10, 0, "41", "0", bytes({0, 29, 0, 0, 0, 0})},
        {"MIRELDA", 20, 30, "20", "30", bytes({1, 0, 1, 0, 0, 0})}, // its own time: forward by 0 s
        {"MIRELDA", 20, 30, "20", "45", bytes({1, 15, 1, 0, 0, 0})},
        {"MIRELDA", 20, 30, "20", "5", bytes({0, 25, 1, 0, 0, 0})},
        {"PENDREL", 59, 59, "0", "0", bytes({1, 1, 0, 0, 0, 0})},
        // Delvane: signed seconds, low byte first.
        {"DELVANE", 20, 30, "21", "0", bytes({30, 0})},
        {"DELVANE", 20, 30, "19", "45", bytes({0xD3, 0xFF})}, // -45
        {"DELVANE", 59, 50, "0", "10", bytes({20, 0})},       // round the hour forward
        {"DELVANE", 0, 10, "59", "50", bytes({0xEC, 0xFF})},  // and back
        {"DELVANE", 0, 0, "30", "0", bytes({0x08, 0x07})},    // +1800
        {"DELVANE", 0, 0, "30", "1", bytes({0xF9, 0xF8})},    // -1799
        {"DELVANE", 20, 30, "20", "30", bytes({0, 0})},
    };
    for (const TypedClock &c : cases) {
        const bool delvane = QByteArray(c.type) == "DELVANE";
        QByteArray reply = mireldaReply(delvane);
        const int minuteAt = delvane ? 64 : 60; // the extended layout's clock is 4 bytes on
        // The shown time is patched into the reply before the dialog opens, because the correction
        // is measured from the time the dialog showed.
        reply[minuteAt] = char(c.shownMinute);
        reply[minuteAt + 1] = char(c.shownSecond);
        const OpenedMirelda opened = openMirelda(QStringLiteral("nVersPO=30\ntype=") + c.type, reply);
        const QString row = QStringLiteral("%1 %2:%3 typed %4:%5")
                                .arg(c.type)
                                .arg(c.shownMinute)
                                .arg(c.shownSecond)
                                .arg(c.minute, c.second);
        opened.dialog->type(kMinute, QString::fromLatin1(c.minute));
        opened.dialog->type(kSecond, QString::fromLatin1(c.second));
        opened.dialog->pressWrite();
        ASSERT_EQ(opened.dialog->result(), QDialog::Accepted) << qPrintable(row);
        const QByteArray head = delvane ? bytes({0xAA, 5, 24, 40}) : bytes({0xAA, 5, 28, 30});
        const int length = delvane ? 24 : 28;
        // The expected bytes are the head, the password and the correction: 4 + 16 + 6 = 26 for a
        // 28-byte frame, and 4 + 16 + 2 = 22 for a 24-byte one. The last two bytes are not
        // compared.
        EXPECT_EQ(hex(opened.computer->sendFrame(length - 2)), hex(head + kPassword + c.correction)) << qPrintable(row);
    }
}

// Walks one dialog through three ways of not writing: a minute out of range, a confirmation
// answered with No, and the rollback button. The send frame must be untouched after the last two.
TEST(MireldaIdentification, RefusedMinuteKeepsTheDialogOpen)
{
    // No firmware version is given, as the Delvane type alone selects the extended layout.
    const OpenedMirelda opened = openMirelda(QStringLiteral("type=DELVANE"), mireldaReply(true));
    opened.dialog->type(kMinute, QStringLiteral("60"));
    opened.dialog->pressWrite();
    EXPECT_FALSE(opened.dialog->result());
    EXPECT_EQ(opened.dialog->boxes(), QStringList(QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0 до 59")));
    opened.dialog->type(kMinute, QStringLiteral("21"));
    opened.dialog->pressWrite(7); // No: stays open, nothing sent
    EXPECT_FALSE(opened.dialog->result());
    EXPECT_EQ(opened.computer->sendFrame(24), QByteArray(24, '\0'));
    opened.dialog->pressRollback();
    EXPECT_EQ(opened.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(opened.computer->sendFrame(24), QByteArray(24, '\0'));
}

// ------------------------------------------------------------------ Cosvari

// Computer 3 with two pipes: an orifice run and a counter run.
QByteArray cosvariReply()
{
    QByteArray reply(130, '\0');
    reply.replace(0, 5, bytes({0x55, 3, 130, 0x89, 0x02}));
    // A pipe record is 38 bytes: 16 of name, two of settings and five floats. The floats are pulse
    // price, Qmin, Qmax, Pmax and dPmax. An orifice run leaves the first three at zero (12 bytes)
    // and fills the last two.
    QByteArray pipe1 = oem16("Восток") + bytes({1, 1}) + QByteArray(12, '\0') + floatBytes(6.0f, false)
                     + floatBytes(2500.0f, false);
    // A counter run fills the first four floats and leaves dPmax at zero, so this record is also
    // 38 bytes long and the second one starts at 5 + 38 = 43.
    QByteArray pipe2 = oem16("Запад") + bytes({0, 4}) + floatBytes(0.1f, false) + floatBytes(8.0f, false)
                     + floatBytes(650.0f, false) + floatBytes(1.6f, false) + QByteArray(4, '\0');
    reply.replace(5, 38, pipe1);
    reply.replace(43, 38, pipe2);
    // Byte 119 is followed by contract hour 10, interval 60 and software version 27. The clock
    // starts at 123 in the order month, day, year, hour, minute, second.
    reply.replace(119, 10, bytes({0x91, 10, 60, 27, 3, 20, 24, 10, 20, 30}));
    return reply;
}

// Compares the whole list cell by cell, then makes sure the operator has no way to change the
// clock. Pipe 1 must list its orifice device and dPmax, pipe 2 its pulse price and flow limits.
TEST(CosvariIdentification, OnlyShowsTheComputerAndItsClock)
{
    StandInChannel computer(QStringLiteral("type=COSVARI\npassword=11"), 3);
    computer.setRequest('i');
    computer.setReply(cosvariReply());
    DialogDriver dialog(makeCosvariIdentification(computer.channel(), computer.context()));
    EXPECT_EQ(dialog.dialog()->windowTitle(), QString::fromUtf8("Cosvari 3: идентификация/установка времени"));
    auto *list = dialog.dialog()->findChild<ReportList *>(controlName(kResultListId));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->caption(0), QString::fromUtf8("Параметр"));
    EXPECT_EQ(list->caption(1), QString::fromUtf8("Значение"));
    const char *const rows[][2] = {
        {"Количество трубопроводов", "2"},
        {"", ""},
        {"Трубопровод № 1", "Восток"},
        {"Тип датчика давления", "Датчик избыточного давления"},
        {"Метод измерения расхода", "P + T + dP"},
        {"Устройство для создания перепада", "ОНТ"},
        {"Верхний предел датчика давления (Pmax)", "6.0000"},
        {"Верхний предел датчика перепада (dPmax)", "2500.00"},
        {"", ""},
        {"Трубопровод № 2", "Запад"},
        {"Тип датчика давления", "Датчик абсолютного давления"},
        {"Метод измерения расхода", "Счетчик"},
        {"Цена импульса счетчика (Cимп), м3/имп", "0.10000"},
        {"Расход, при котором счетчик останавливается (Qmin)", "8.0000"},
        {"Максимальный расход, измеряемый счетчиком (Qmax)", "650.000"},
        {"Верхний предел датчика давления (Pmax)", "1.6000"},
        {"", ""},
        {"Метод расчета расхода", "GERG"},
        {"Способ ввода КТР", "Расчет по трем коэффициентам"},
        {"Контрактный час", "10"},
        {"Интервал накопления, мин", "60"},
        {"Версия программного обеспечения", "27"},
    };
    // Stops the test on a different row count, since the loop below indexes the expected rows by
    // the list's own count.
    ASSERT_EQ(list->rowCount(), static_cast<int>(std::size(rows)));
    for (int row = 0; row < list->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(list->cell(row, column), QString::fromUtf8(rows[row][column])) << row << ',' << column;
    const int fields[] = {kDay, kMonth, kYear, kHour, kMinute, kSecond};
    const char *values[] = {"20", "3", "24", "10", "20", "30"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dialog.text(fields[i]), QLatin1String(values[i]));
        EXPECT_TRUE(dialog.edit(fields[i])->isReadOnly());
    }
    // No way to write: no "Записать", and Enter does not end the dialog.
    EXPECT_EQ(dialog.dialog()->findChild<QPushButton *>(controlName(1)), nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the next line already sees any effect of
    // Enter.
    QCoreApplication::sendEvent(dialog.dialog(), &enter);
    EXPECT_FALSE(dialog.result());
    dialog.pressRollback();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(computer.sendFrame(24), QByteArray(24, '\0'));
}

// ------------------------------------------------------------------ registry

// What the chooser picks for the identification of each family, and for the
// constants, is registered.
TEST(IdentificationDialogs, RegisteredUnderTheChosenProcedures)
{
    // Kept as std::string so that the search below compares the text of the names.
    std::vector<std::string> names;
    for (const ScannerDialog &dialog : scannerDialogs())
        names.emplace_back(dialog.procedure);
    const std::pair<char, DialogDevice::Family> choices[] = {{'i', DialogDevice::Family::Tarvenix},
                                                             {'i', DialogDevice::Family::Quindle},
                                                             {'i', DialogDevice::Family::Cosvari},
                                                             {'i', DialogDevice::Family::Other},
                                                             {'n', DialogDevice::Family::Other}};
    for (const auto &[letter, family] : choices) {
        // Only the family is set; the other fields of the device keep their defaults.
        const ResultDialogChoice choice = ChooseResultDialog(letter, {.family = family});
        // Ends the test if nothing was chosen, before the procedure name is looked up.
        ASSERT_TRUE(choice.exists()) << letter;
        EXPECT_NE(std::find(names.begin(), names.end(), choice.procedure), names.end()) << choice.procedure;
    }
}

} // namespace
} // namespace qm::scanner
