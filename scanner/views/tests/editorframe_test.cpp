#include "scanner/views/editorframe.h"

#include "dialogharness.h"
#include "examples.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/messagebox.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/fieldedits.h"
#include "testsupport/application.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;
using namespace examples;

// Each test gets a fresh fixture and so a channel whose send frame nothing has written yet. The
// request and the reply are in place when the constructor ends, so a test can call open() at once.
// Derived fixtures change only the [groups] text.
class Editors : public ::testing::Test {
protected:
    // A byte-swapped Mirelda computer (swap absent means 0) with a gauge transmitter
    // on run 2; [groups] as given.
    explicit Editors(const QString &groups = {})
        : computer(QStringLiteral("type=MIRELDA\nnVersPO=30\npassword=7301\npress2=IZB"), 5, groups)
    {
        // Run 2 has to agree with the press2 key and with the run byte of the example reply.
        computer.setRequest('s', 2);
        computer.setReply(staticReply(true));
    }
    std::unique_ptr<DialogDriver> open()
    {
        // The driver can be neither copied nor moved, and its callbacks hold its address, so it is
        // handed out by pointer.
        return std::make_unique<DialogDriver>(makeStaticEditor(computer.channel(), computer.context()));
    }
    // 59 is the full length of the write, so a comparison with this covers every byte the editor
    // could have sent.
    QByteArray untouched() const { return QByteArray(59, '\0'); }
    int questions(const DialogDriver &editor) const
    {
        // Counts the boxes that contain the write question. Range messages are left out, and the
        // count runs over the driver's whole life, not over the last press.
        return editor.boxes().filter(QString::fromUtf8("Запись параметров: Записать параметры в вычислитель?")).size();
    }

    StandInChannel computer;
};

TEST_F(Editors, ShowTheReplyInTheComputersByteOrder)
{
    auto editor = open();
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Mirelda 5, Run 2 : статические параметры"));
    EXPECT_EQ(editor->text(kName), QString::fromUtf8("Нитка 2"));
    // The floats were stored most significant byte first, so these texts come out only if the
    // editor swaps them. The decimals follow the magnitude: four for 0.68, three for 300.
    EXPECT_EQ(editor->text(kDensity), QLatin1String("0.6800"));
    EXPECT_EQ(editor->text(kPipe), QLatin1String("300.000"));
    EXPECT_EQ(editor->text(kAtmosphere), QLatin1String("750.000"));
    const auto *stamp = editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"));
    ASSERT_NE(stamp, nullptr);
    // The reply holds month 3 before day 20; the label shows the day first.
    EXPECT_EQ(stamp->text(), QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
}

// Without [groups] stat the construction fields cannot change; the gas quality can.
TEST_F(Editors, ConstructionFieldsAreReadOnlyWithoutStat)
{
    auto editor = open();
    EXPECT_TRUE(editor->edit(kName)->isReadOnly());
    EXPECT_TRUE(editor->edit(kPipe)->isReadOnly());
    EXPECT_FALSE(editor->edit(kDensity)->isReadOnly());
    EXPECT_FALSE(editor->edit(kCo2)->isReadOnly());
    // The pressure can be edited here because run 2 has a gauge transmitter; it does not depend on
    // stat.
    EXPECT_FALSE(editor->edit(kAtmosphere)->isReadOnly());
}

class EditorsWithStat : public Editors {
protected:
    EditorsWithStat() : Editors(QStringLiteral("stat=1")) {}
};

TEST_F(EditorsWithStat, EveryFieldIsEditable)
{
    auto editor = open();
    EXPECT_FALSE(editor->edit(kName)->isReadOnly());
    EXPECT_FALSE(editor->edit(kPipe)->isReadOnly());
}

// The write: header, run, the password in the OEM code page (marked for the dumps
// to mask), the reply block sent back with the edited floats over it, every float
// most significant byte first as the computer keeps them.
TEST_F(Editors, WritesTheWholeFrameWithFloatsReversedForASwappedComputer)
{
    auto editor = open();
    editor->type(kDensity, QStringLiteral("0.7"));
    editor->type(kCo2, QStringLiteral("2.25"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(questions(*editor), 1);

    const QByteArray sent = computer.sendFrame(59);
    // The header is the start byte, address 5, length 0x3B (59), function 3 and run 2.
    EXPECT_EQ(sent.left(5), QByteArray("\xAA\x05\x3B\x03\x02", 5));
    EXPECT_EQ(sent.mid(5, 16), QByteArray("7301") + QByteArray(12, ' '));
    // The name takes 7 bytes in code page 866 and is filled with 9 blanks to its 16. It stands at
    // 5 in the reply and at 21 here, behind the 16 password bytes.
    EXPECT_EQ(sent.mid(21, 16), codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, ' '));
    // 0.7 is 0x3F333333 and goes out as 3F 33 33 33. It replaces the reply's 0.68, as 2.25
    // replaces 1.5 in the next field.
    EXPECT_EQ(sent.mid(37, 4), floatBytes(0.7f, true));
    EXPECT_EQ(sent.mid(41, 4), floatBytes(2.25f, true));
    // The pipe diameter is locked in this fixture, yet its 300 from the reply still has to go out.
    EXPECT_EQ(sent.mid(45, 4), floatBytes(300.0f, true));
    EXPECT_EQ(sent.mid(49, 4), floatBytes(750.0f, true));
    EXPECT_EQ(sent.mid(53, 4), QByteArray("\xA1\xA2\xA3\xA4", 4)) << "a field the editor does not edit goes back";
    const FrameSecrets &secrets = computer.channel().sendFrameSecrets();
    // The password occupies bytes 5 to 20. Checking both ends and the neighbours on either side
    // catches a range that is off by one.
    EXPECT_TRUE(secrets.covers(5) && secrets.covers(20));
    EXPECT_FALSE(secrets.covers(4) || secrets.covers(21));
}

TEST(EditorOfALittleEndianComputer, WritesFloatsAsTheyStand)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nswap=1\npress1=IZB"));
    computer.setRequest('s', 1);
    computer.setReply(staticReply(false));
    // The premise of the test: with swap=1 no swapping takes place. If this failed, the float
    // checks below would say nothing about the plain order.
    ASSERT_FALSE(computer.channel().NeedsByteSwap());
    DialogDriver editor(makeStaticEditor(computer.channel(), computer.context()));
    EXPECT_EQ(editor.text(kDensity), QLatin1String("0.6800"));
    editor.type(kDensity, QStringLiteral("0.9"));
    editor.pressWrite();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    // 0.9 is 0x3F666666, so the frame holds 66 66 66 3F, lowest byte first.
    EXPECT_EQ(computer.sendFrame(59).mid(37, 4), floatBytes(0.9f, false));
}

// A refused value: the range message, the field selected, the dialog open and the
// send frame as it was; corrected, the write asks its question once.
TEST_F(Editors, AnOutOfRangeValueKeepsTheDialogOpenAndSendsNothing)
{
    auto editor = open();
    // 12 is above the CO2 limit of 10. The density, which is read earlier, is still the valid
    // 0.68, so the refusal comes from this field alone.
    editor->type(kCo2, QStringLiteral("12"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result().has_value());
    EXPECT_EQ(editor->boxes(),
              QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 10.000000")});
    EXPECT_EQ(editor->edit(kCo2)->selectedText(), QLatin1String("12"));
    // The density had already been accepted when CO2 was refused, so the zeros also show that a
    // write stopped halfway leaves nothing in the send frame.
    EXPECT_EQ(computer.sendFrame(59), untouched());

    editor->type(kCo2, QStringLiteral("nan"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result().has_value());
    // Still none after two presses: the question comes only once every field has been accepted.
    EXPECT_EQ(questions(*editor), 0);

    editor->type(kCo2, QStringLiteral("9.5"));
    editor->pressWrite();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(questions(*editor), 1);
    EXPECT_EQ(computer.sendFrame(59).mid(41, 4), floatBytes(9.5f, true));
}

TEST_F(EditorsWithStat, ARunNameLongerThanItsFieldIsRefused)
{
    auto editor = open();
    // The name has 17 characters, one byte more than the field holds in code page 866. This
    // fixture sets stat because the name is locked without it.
    editor->type(kName, QString::fromUtf8("Нитка Северная-17"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result().has_value());
    EXPECT_EQ(editor->boxes(), QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0 до 16")});
    EXPECT_EQ(computer.sendFrame(59), untouched());
}

// No to the question keeps the dialog open and the send frame as it was;
// "Откат" then ends it with nothing to send.
TEST_F(Editors, NoKeepsTheDialogOpenAndRollbackCancels)
{
    auto editor = open();
    editor->type(kDensity, QStringLiteral("0.9"));
    editor->pressWrite(ui::IDNO);
    EXPECT_FALSE(editor->result().has_value());
    EXPECT_EQ(questions(*editor), 1);
    EXPECT_EQ(computer.sendFrame(59), untouched());
    editor->pressRollback();
    // Rejected is a result, unlike the empty one after No, which means that the dialog is still
    // open.
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_EQ(computer.sendFrame(59), untouched());
}

// An absolute transmitter on the run: the atmospheric pressure is shown but
// neither edited nor read back; the reply's value goes back.
TEST(EditorOfAnAbsoluteTransmitter, KeepsTheAtmosphericPressure)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\npress2=ABS"));
    computer.setRequest('s', 2);
    computer.setReply(staticReply(true));
    DialogDriver editor(makeStaticEditor(computer.channel(), computer.context()));
    EXPECT_TRUE(editor.edit(kAtmosphere)->isReadOnly());
    // setText changes a read-only edit too, so 10 really stands in the field. It lies outside 630
    // to 800, so if the editor read it back the write would be refused and the Accepted check
    // below would fail.
    editor.type(kAtmosphere, QStringLiteral("10"));
    editor.pressWrite();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(computer.sendFrame(59).mid(49, 4), floatBytes(750.0f, true));
}

TEST(EditorBoxes, NoParamsChosenStopsBeforeTheQuestion)
{
    test::application();
    QDialog dialog;
    QStringList boxes;
    // There is no DialogDriver here, so the test sets its own hook and empties it before `boxes`,
    // which the hook holds by reference, goes out of scope.
    ui::setMessageBoxHook([&boxes](const ui::MessageBoxRequest &request) {
        boxes.append(request.caption + QStringLiteral(": ") + request.text);
        return static_cast<int>(ui::IDOK);
    });
    bool asked = false;
    // The result of the first call guards the second: false means that the write question must not
    // be raised.
    if (ShowNoParamsChosen(&dialog))
        AskParamWrite(&dialog, [&asked] { asked = true; });
    ui::setMessageBoxHook({});
    EXPECT_FALSE(asked);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Выбор параметров: Нет выбранных для записи параметров")});
}

} // namespace
} // namespace qm::scanner
