/*
 * Drives the flow computer editor through its own widgets, offscreen, and then checks the message
 * boxes, the focus, the dialog's result and the ini file it leaves behind. Controls are found by
 * number, filled in by small helpers and submitted with button 1. A hook set up by the fixture
 * records message boxes and answers them in place, so a test must queue an answer other than OK
 * before the click that raises the box. The earlier tests cover refusals, field visibility,
 * secrets and nested dialogs; the last two compare the saved file line by line and read it back as
 * other programs would.
 */
#include "confeditor/flowcomputer.h"
#include "confeditor/flowcomputertexts.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"
#include "confeditor/ui/flowcomputerdialog.h"
#include "confeditor/ui/flowcomputerlistdialog.h"
#include "platform/ui/messagebox.h"
#include "scanner/channel/computersettings.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

namespace qm::confeditor {
namespace {

// Turns the zero-terminated UTF-16 text constants into QString, so that they compare directly with
// what a message box or label holds.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Controls carry the object name "id" plus their number, so OK, number 1, is "id1". The search
// goes through nested children too. A missing control, or one of another type than Control, fails
// the test without stopping it and yields null, so callers that dereference the result need an id
// that exists with that type.
template <typename Control = QWidget> Control *find(const QWidget *window, int id)
{
    auto *control = window->findChild<Control *>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// The editor offscreen; the test answers its message boxes.
class FlowComputerDialogTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        // Comes first because no QWidget may be constructed before a QApplication exists.
        qm::test::application();
        ConfigTest::SetUp();
        // Boxes are answered from the front of the queue, and with OK once it is empty. With
        // answers = {IDCANCEL} the first box is cancelled and a second one would be confirmed.
        // Requests are kept in order in `asked`, which is not emptied between clicks, so the
        // counts in a test are running totals.
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            asked.push_back(request);
            if (answers.empty())
                return int(ui::IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, which is destroyed after its test, so it must
        // not outlive it.
        ui::setMessageBoxHook({});
        ConfigTest::TearDown();
    }

    // Builds a new object on each call, so checks made after a save do not go through the object
    // the dialog was given.
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Opened without text translation, so the CRLF line ends stay in the bytes. A missing file and
    // an empty one both give an empty array; a test that must tell them apart asks QFile::exists.
    QByteArray fileBytes() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The focus checks need an active window, since QApplication::focusWidget() reports nothing
    // otherwise. A failed assertion here leaves this helper but not the test that called it.
    static void open(QWidget *dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    // Works for editable combo boxes as well as line edits; setEditText has no effect on a combo
    // box that is not editable. Text set this way does not emit QLineEdit::textEdited, so tests
    // that need real typing send key events instead.
    static void enter(QWidget *dialog, int id, const QString &text)
    {
        if (auto *list = qobject_cast<QComboBox *>(find(dialog, id)))
            list->setEditText(text);
        else
            find<QLineEdit>(dialog, id)->setText(text);
    }
    // Rows count from 0. Setting the index in code emits currentIndexChanged when the row differs,
    // but not activated, which comes from a user's choice.
    static void choose(QWidget *dialog, int id, int row) { find<QComboBox>(dialog, id)->setCurrentIndex(row); }
    // click() is synchronous: the checks, the message boxes and the save have run by the time it
    // returns, so results can be read on the next line.
    static void clickOk(QWidget *dialog) { find<QPushButton>(dialog, 1)->click(); }

    std::vector<ui::MessageBoxRequest> asked;
    std::deque<int> answers;
};

TEST_F(FlowComputerDialogTest, ACancelledSaveWritesNothingNotEvenTheLastNode)
{
    writeIni({"[groups]", "lastGr=0", "[qor5]", "name=ГРС", "connect=direct", "com=1"});
    const QByteArray before = fileBytes();
    FlowComputerDialog dialog(ini(), 0);
    open(&dialog);
    // Node 3 lies above the stored lastGr=0, so a last node written ahead of the confirmation
    // would show up in the byte comparison.
    enter(&dialog, fc::Address, "7");
    enter(&dialog, fc::Node, "3");
    enter(&dialog, fc::Port, "2");
    answers = {ui::IDCANCEL};
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::ChangeQuestion));
    EXPECT_EQ(asked[0].caption, u(text::ChangeCaption));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OKCANCEL | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(fileBytes(), before);

    // Control 2 rejects the dialog. The bytes are compared again afterwards, so that writing on
    // the way out is caught as well as writing on the cancelled save.
    find<QPushButton>(&dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(FlowComputerDialogTest, NodeEightIsRefusedOnTheNodeFieldWithItsTextSelected)
{
    FlowComputerDialog dialog(ini(), 0);
    open(&dialog);
    enter(&dialog, fc::Address, "5");
    enter(&dialog, fc::Node, "8");
    enter(&dialog, fc::Port, "1");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::InvalidComputerAddress));
    EXPECT_EQ(asked[0].caption, u(text::InvalidParameter));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    auto *node = find<QComboBox>(&dialog, fc::Node);
    // An editable combo box is the focus proxy of its inner line edit, so the focus is reported on
    // the combo box while the selected text has to be read from the line edit.
    EXPECT_EQ(QApplication::focusWidget(), node);
    EXPECT_EQ(node->lineEdit()->selectedText(), "8");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(iniPath()));

    // The neighbouring value 7 passes, which pins the limit between 7 and 8. No answer is queued,
    // so the hook confirms the save with OK.
    enter(&dialog, fc::Node, "7");
    clickOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The section number is the node times 1000 plus the address: 7 * 1000 + 5 = 7005.
    EXPECT_TRUE(ini().qor(7005).exists());
    EXPECT_EQ(ini().groups().read(ombrel::groups::lastGr), 255); // no key: every node is walked already
}

TEST_F(FlowComputerDialogTest, TickingCallingInBlanksTheLinkAndTheSerialNumberHasItsOwnBox)
{
    writeIni({"[qor5]", "name=ГРС", "connect=phone", "com=2", "wait=9000"});
    FlowComputerDialog dialog(ini(), 5);
    open(&dialog);
    EXPECT_FALSE(find(&dialog, fc::SerialNumber)->isVisible());
    // The section has wait=9000, so the empty reply time below shows that ticking the box clears a
    // loaded value and does not merely disable the field. Row -1 in the link list means that
    // nothing is chosen.
    find<QCheckBox>(&dialog, fc::CallingIn)->click();
    EXPECT_TRUE(find(&dialog, fc::SerialNumber)->isVisible());
    EXPECT_EQ(find<QLineEdit>(&dialog, fc::ReplyTime)->text(), "");
    EXPECT_FALSE(find(&dialog, fc::ReplyTime)->isEnabled());
    EXPECT_EQ(find<QComboBox>(&dialog, fc::LinkKind)->currentIndex(), -1);
    EXPECT_EQ(find<QComboBox>(&dialog, fc::Type)->currentIndex(), kMireldaRow);
    EXPECT_FALSE(find(&dialog, fc::Address)->isEnabled());
    EXPECT_TRUE(find(&dialog, fc::Name)->isEnabled());

    // One above the upper limit of 99999999, so the refusal tests the exact edge of the range.
    enter(&dialog, fc::SerialNumber, "100000000");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Допустимый диапазон: 1 ... 99999999");
    EXPECT_EQ(asked[0].caption, u(text::InvalidSerialNumber));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, fc::SerialNumber));

    // Cleared again, the node and the link must be entered anew.
    find<QCheckBox>(&dialog, fc::CallingIn)->click();
    EXPECT_TRUE(find(&dialog, fc::ReplyTime)->isEnabled());
    // Node and reply time are both blank here, and one box appears per click: the node is reported
    // first, and the reply time comes up once node 0 has been entered. Node 0 is a valid entry,
    // distinct from a blank one.
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, u(text::InvalidComputerAddress));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, fc::Node));
    enter(&dialog, fc::Node, "0");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].text, u(text::InvalidReplyTime));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, fc::ReplyTime));
}

TEST_F(FlowComputerDialogTest, PasswordAndAccessCodeStayMaskedAndAreNeverLogged)
{
    writeIni({"[qor5]", "name=ГРС", "connect=direct", "com=1", "password=7731", "NeedRpassw=1", "Kod=0042"});
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything and
    // needs a static list to write to. The list is cleared because it would keep its lines if the
    // test ran again in the same process.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { logged.append(message); });
    {
        // The dialog lives in an inner scope so that messages from its destruction still reach the
        // list before the previous handler is put back.
        FlowComputerDialog dialog(ini(), 5);
        open(&dialog);
        for (const int id : {fc::Password, fc::AccessCode}) {
            auto *field = find<QLineEdit>(&dialog, id);
            EXPECT_TRUE(field->isVisible()) << id;
            EXPECT_EQ(field->echoMode(), QLineEdit::Password) << id;
            EXPECT_FALSE(field->displayText().contains(QLatin1String("7731")) ||
                         field->displayText().contains(QLatin1String("0042")));
        }
        // Only the password is changed. The access code must come back as the text 0042, with its
        // leading zeros, although the field showed it masked.
        enter(&dialog, fc::Password, "9915");
        clickOk(&dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(ini().qor(5).read(ombrel::qor::password), "9915");
    EXPECT_EQ(ini().qor(5).read(ombrel::qor::Kod), "0042");
    for (const QString &line : logged) {
        // Covers the old password as well as the new one, since either could be logged while
        // loading or saving.
        for (const char *secret : {"7731", "9915", "0042"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
}

TEST_F(FlowComputerDialogTest, TheFieldsFollowTheChosenLinkTypeAndBaudRate)
{
    writeIni({"[rts]", "br_9600=-25"});
    FlowComputerDialog dialog(ini(), 0);
    open(&dialog);
    EXPECT_TRUE(find(&dialog, fc::BaudRate)->isVisible());
    EXPECT_FALSE(find(&dialog, fc::Rtu)->isVisible());

    // The Link values serve as row numbers of the list, so the enum and the order of the rows have
    // to stay in step.
    choose(&dialog, fc::LinkKind, int(Link::Moscad));
    EXPECT_TRUE(find(&dialog, fc::Rtu)->isVisible());
    EXPECT_FALSE(find(&dialog, fc::BaudRate)->isVisible());
    // The label is looked up by its text among the dialog's labels, and must be visible too,
    // because a hidden label with the same text would prove nothing.
    const auto labels = dialog.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *l) { return l->isVisible() && l->text() == u(text::SiteNumberLabel); }));

    choose(&dialog, fc::LinkKind, int(Link::RemoteAdapter));
    for (const int id : {fc::DialCommand, fc::Line, fc::BaudRate})
        EXPECT_TRUE(find(&dialog, id)->isVisible()) << id;
    EXPECT_FALSE(find(&dialog, fc::IpAddress)->isVisible());

    choose(&dialog, fc::Type, kChromatographRow);
    EXPECT_FALSE(find(&dialog, fc::runName(1))->isVisible());
    EXPECT_TRUE(find(&dialog, fc::ChromModel)->isVisible());

    // Another baud rate shows its own RTS delay, or 120 ms; the field takes entries for RS-485 only.
    EXPECT_FALSE(find(&dialog, fc::RtsDelay)->isEnabled());
    choose(&dialog, fc::Interface, Bell485);
    EXPECT_TRUE(find(&dialog, fc::RtsDelay)->isEnabled());
    auto *baudRate = find<QComboBox>(&dialog, fc::BaudRate);
    // Row 9 is the 9600 rate, which has br_9600=-25 in the file and shows it with its sign. Row 11
    // has no entry under [rts] and shows 120. The signal is emitted by hand because
    // setCurrentIndex does not emit activated.
    for (const auto &[row, shown] : {std::pair{9, "-25"}, std::pair{11, "120"}}) {
        baudRate->setCurrentIndex(row);
        emit baudRate->activated(row);
        EXPECT_EQ(find<QLineEdit>(&dialog, fc::RtsDelay)->text(), shown);
    }
}

TEST_F(FlowComputerDialogTest, TheAnalyserFileOfARunIsChosenInAFileDialog)
{
    QFile report(QDir(home()).filePath("run2.txt"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.close();
    FlowComputerDialog dialog(ini(), 0);
    open(&dialog);
    EXPECT_FALSE(find(&dialog, fc::reportFile(2))->isVisible());
    find<QCheckBox>(&dialog, fc::Analyser)->click();
    // Row 1 brings in the second run, which makes its browse button usable.
    choose(&dialog, fc::RunCount, 1);
    ASSERT_TRUE(find(&dialog, fc::browse(2))->isEnabled());
    QString title;
    // Has to be scheduled before the click: the file dialog runs its own event loop inside
    // click(), and the timer fires in that loop while the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        files->setDirectory(home());
        files->selectFile(report.fileName());
        // QFileDialog declares accept() protected while QDialog has it public, so the call goes
        // through the base class. It is virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(files)->accept();
    });
    find<QPushButton>(&dialog, fc::browse(2))->click();
    EXPECT_EQ(title, u(text::ChromatographFileCaption));
    EXPECT_EQ(find<QLineEdit>(&dialog, fc::reportFile(2))->text(), report.fileName());
    // The chosen path must land in run 2's field alone, not in run 1's.
    EXPECT_EQ(find<QLineEdit>(&dialog, fc::reportFile(1))->text(), "");
}

TEST_F(FlowComputerDialogTest, TheListAddsAFlowComputerThroughTheEditor)
{
    writeIni({"[qor1005]", "name=Котельная", "connect=direct", "com=3"});
    FlowComputerListDialog list(ini(), editFlowComputer);
    open(&list);
    bool filled = false;
    // Queued before the click on button 1003, which blocks while the editor is open. The first OK
    // is refused and leaves the editor open, so the port can be corrected and OK pressed again
    // within the same callback.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<FlowComputerDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        enter(editor, fc::Name, "ГРС Северная");
        enter(editor, fc::Address, "5");
        enter(editor, fc::Node, "2");
        enter(editor, fc::Port, "3"); // the same port at the same address: refused
        clickOk(editor);
        enter(editor, fc::Port, "4");
        clickOk(editor);
        filled = true;
    });
    find<QPushButton>(&list, 1003)->click();
    // An assertion that fails inside the callback ends the callback, not the test, so this flag
    // shows that it ran to its end.
    ASSERT_TRUE(filled);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, u(text::DirectLinkConflict));
    EXPECT_EQ(asked[1].text, u(text::ChangeQuestion));
    auto *entries = find<QListWidget>(&list, 1006);
    ASSERT_EQ(entries->count(), 2);
    // Node 2 and address 5 make 2005, listed after the existing 1005. The number is followed by a
    // space, a colon and a tab, then the name.
    EXPECT_EQ(entries->item(1)->text(), "2005 :\tГРС Северная");
    EXPECT_EQ(ini().groups().read(ombrel::groups::lastGr), 2);
}

// One field changed, with the keys and the mouse, writes its key and nothing else:
// every other line of the file stays as it was, its keys the editor does not know
// (gas_dens1=0 of a plain gas run), its own spellings and the device's facts
// included.
TEST_F(FlowComputerDialogTest, UnchangedKeysKeptWhenOneFieldIsChanged)
{
    // Some values are spelled unusually on purpose: com=01 must not become com=1, nor may "repeat
    // = 6" lose its spaces, since neither field is touched.
    const QStringList file{"[groups]", "lastGr=7", "[qor1]", "name=ГРС Северная", "type=mirelda", "tacc=60",
                           "ktr3coeff=0", "GQ417=0", "gas_blend=0", "iterface=rs-232", "BaseDepth=2", "YearBase=2024",
                           "MonthBase=3", "nrun=1", "run1=Нитка 1", "stuff1=0", "press1=ABS", "substance1=gas",
                           "gas_dens1=0", "gq417_1=", "count1=0", "run2=", "stuff2=0", "press2=abs", "substance2=gas",
                           "gq417_2=", "count2=0", "run3=", "stuff3=0", "press3=abs", "substance3=gas", "gq417_3=",
                           "count3=0", "NeedRpassw=0", "Kod=", "password=", "preamb=5", "com=01", "rtu=1",
                           "baudRate=9600", "wait=4000", "interval=1000", "repeat = 6", "connect=direct", "IPServ=0",
                           "nazvorg=\"ООО Газ\"", "PORT=0", "nVersPO=30", "versPOstr=30.00", "ostrev=0",
                           "cfg_year=24", "[rts]", "delay=0"};
    const struct {
        const char *field;
        std::function<void(QWidget *dialog)> change;
        QByteArray line, written;
    } cases[] = {
        {"Ожидать 4000 to 5000",
         [](QWidget *dialog) {
             auto *replyTime = find<QLineEdit>(dialog, fc::ReplyTime);
             // The click gives the field the focus and Ctrl+A selects its text, so the typed
             // digits replace 4000 instead of being added to it. Key events also take the path of
             // a user's edit, which setText does not.
             QTest::mouseClick(replyTime, Qt::LeftButton);
             QTest::keyClick(replyTime, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(replyTime, QStringLiteral("5000"));
         },
         "wait=4000", "wait=5000"},
        {"run 1 from gas to gas with density",
         [](QWidget *dialog) { QTest::keyClick(find<QComboBox>(dialog, fc::medium(1)), Qt::Key_Down); },
         "gas_dens1=0", "gas_dens1=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // Each case starts from the full file again, because the save of the case before has
        // changed it.
        writeIni(file);
        QByteArray expected = fileBytes();
        // Matching the line ends on both sides keeps the text from being found inside a longer
        // line, and the count of 1 ensures that the replacement below alters exactly one place.
        // This relies on the file having CRLF ends.
        ASSERT_EQ(expected.count("\r\n" + c.line + "\r\n"), 1);
        expected.replace("\r\n" + c.line + "\r\n", "\r\n" + c.written + "\r\n");
        FlowComputerDialog dialog(ini(), 1);
        open(&dialog);
        c.change(&dialog);
        QTest::mouseClick(find<QPushButton>(&dialog, 1), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(fileBytes(), expected);
    }
}


// The file's lines without their ends.
QList<QByteArray> lines(const QByteArray &bytes)
{
    // Text that ends in a line end gives one empty element last: "a\r\nb\r\n" becomes "a", "b" and
    // "".
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Whether `kept` is found in `lines` in its own order, each line byte for byte.
bool keptInOrder(const QList<QByteArray> &kept, const QList<QByteArray> &lines)
{
    // Each search resumes just after the previous match, so extra lines in between are allowed but
    // a changed order is not: {a, c} is found in {a, b, c}, {c, a} is not. A line that occurs
    // twice in `kept` needs two occurrences, and an empty `kept` is always found.
    auto at = lines.begin();
    for (const QByteArray &line : kept) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return false;
        ++at;
    }
    return true;
}

// Gives a field's text whether it is a combo box or a line edit. It also works after the dialog
// was accepted, since accepting hides the dialog and its widgets live on until it is destroyed.
QString shown(const QWidget *dialog, int id)
{
    if (const auto *list = qobject_cast<const QComboBox *>(find(dialog, id)))
        return list->currentText();
    return find<QLineEdit>(dialog, id)->text();
}

// Blank or non-numeric text counts as 0, so an empty field matches a setting that is read as 0.
int shownNumber(const QWidget *dialog, int id)
{
    return shown(dialog, id).toInt();
}

// Sections that lack keys or hold values of their own, saved with one field changed
// through the dialog: the scanner, the adapter and the viewer then read what the
// dialog showed, and every line of a key that was hidden or already meant what its
// field showed stays byte for byte.
TEST_F(FlowComputerDialogTest, SaveShowsWhatItShowed)
{
    // The sections mix odd values with missing keys. In the first, "wait=4000 ms" and com=02 are
    // not listed as rewritten, so those lines must survive while the scanner still reads the
    // numbers shown. In the second, nrun and run1 are rewritten but run2=Out has to stay.
    const struct {
        const char *what;
        int number;
        QStringList section;
        std::function<void(QWidget *dialog)> change;
        QList<QByteArray> rewritten; // the lines of the keys whose values meant something else
    } cases[] = {
        {"a modem computer whose run 1 becomes gas with density",
         1005,
         {"[qor1005]", "name=ГРС Южная", "type=TARVENIX", "connect=phone", "com=02", "wait=4000 ms", "interval=1000",
          "repeat=6", "nrun=5", "run1=Нитка", "press1=ABS", "gas_dens1=0", "rtu=300", "nVersPO=45",
          "cfg_year=24"},
         [](QWidget *dialog) { QTest::keyClick(find<QComboBox>(dialog, fc::medium(1)), Qt::Key_Down); },
         {"nrun=5", "gas_dens1=0"}},
        {"a chromatograph controller that is renamed",
         7,
         {"[qor7]", "name=GIS", "type=pelmark", "connect=direct", "com=1", "baudRate=9600", "iterface=RS-232",
          "wait=4000", "interval=1000", "repeat=6", "nrun=3", "run1=In", "run2=Out", "typ_chrom=1",
          "password=secret", "preamb=3"},
         [](QWidget *dialog) {
             auto *name = find<QLineEdit>(dialog, fc::Name);
             QTest::mouseClick(name, Qt::LeftButton);
             // End moves the cursor behind the last character wherever the click put it, so GIS
             // becomes GIS-3.
             QTest::keyClick(name, Qt::Key_End);
             QTest::keyClicks(name, QStringLiteral("-3"));
         },
         {"name=GIS", "nrun=3", "run1=In"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(QStringList{"[groups]", "lastGr=7"} + c.section);
        const QByteArray before = fileBytes();
        FlowComputerDialog dialog(ini(), c.number);
        open(&dialog);
        c.change(&dialog);
        QTest::mouseClick(find<QPushButton>(&dialog, 1), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);

        QList<QByteArray> kept = lines(before);
        // Drops the lines that are expected to change. What remains must be found in order, while
        // keys added by the save may stand between them.
        kept.removeIf([&](const QByteArray &line) { return c.rewritten.contains(line); });
        EXPECT_TRUE(keptInOrder(kept, lines(fileBytes()))) << fileBytes().toStdString();

        const ombrel::Ombrel scannerIni(iniPath(), ombrel::Reader::Scanner);
        // The last argument receives strings and discards them; only the returned settings matter
        // here.
        const std::optional<scanner::ComputerSettings> read =
            scanner::readComputerSettings(scannerIni, c.number, {}, [](const QString &) {});
        // Must stop the test on failure, because the result is dereferenced from here on.
        ASSERT_TRUE(read.has_value()) << "the scanner refuses the section";
        const scanner::LinkSettings &link = read->link;
        EXPECT_EQ(read->names.computer, shown(&dialog, fc::Name));
        EXPECT_EQ(link.com, shownNumber(&dialog, fc::Port));
        EXPECT_EQ(link.baud, shownNumber(&dialog, fc::BaudRate));
        EXPECT_EQ(link.rs232, shown(&dialog, fc::Interface) == QLatin1String("RS-232"));
        EXPECT_EQ(link.wait, shownNumber(&dialog, fc::ReplyTime));
        EXPECT_EQ(link.interval, shownNumber(&dialog, fc::ReplyGap));
        EXPECT_EQ(link.repeat, shownNumber(&dialog, fc::Repetitions));

        // Opens the saved file anew as the given program, so each check sees the section as that
        // reader does.
        const auto qor = [&](ombrel::Reader reader) { return ombrel::Ombrel(iniPath(), reader).qor(c.number); };
        // For this family the save has to bring nrun=3 down to 1 and blank run1=In, and four
        // readers must agree on it.
        if (read->family.pelmark) {
            for (const ombrel::Reader reader : {ombrel::Reader::Scanner, ombrel::Reader::Adapter,
                                                ombrel::Reader::Viewer, ombrel::Reader::Dispatcher}) {
                EXPECT_EQ(qor(reader).read(ombrel::qor::nrun), 1);
                EXPECT_EQ(qor(reader).read(ombrel::qor::run, 1), QString());
            }
            const auto adapter = qor(ombrel::Reader::Adapter);
            EXPECT_EQ(adapter.read(ombrel::qor::typ_chrom), 1);
            // The stored number is the row of the list itself, so reordering the rows of these
            // three lists would change the meaning of saved files.
            EXPECT_EQ(adapter.read(ombrel::qor::cnc_chrom), find<QComboBox>(&dialog, fc::ConcentrationUnit)->currentIndex());
            EXPECT_EQ(adapter.read(ombrel::qor::tpl_chrom), find<QComboBox>(&dialog, fc::HeatUnit)->currentIndex());
            EXPECT_EQ(adapter.read(ombrel::qor::rasch_chrom), find<QComboBox>(&dialog, fc::Calculation)->currentIndex());
            // The section was written without these three keys, so finding them shows that the
            // save added them.
            EXPECT_TRUE(adapter.has(ombrel::qor::BaseDepth));
            EXPECT_TRUE(adapter.has(ombrel::qor::YearBase));
            EXPECT_TRUE(adapter.has(ombrel::qor::MonthBase));
            // The dial and run checks below are for the other kind of computer.
            continue;
        }
        EXPECT_EQ(link.preamble, shownNumber(&dialog, fc::Preamble));
        EXPECT_EQ(link.dialText, shown(&dialog, fc::DialCommand));
        EXPECT_EQ(link.modemInit, shown(&dialog, fc::ModemString));
        // The field holds thousands of the scanner's unit: 60 in the field must be read as 60000.
        EXPECT_EQ(link.connectWait, shownNumber(&dialog, fc::ConnectionWait) * 1000);
        EXPECT_EQ(link.dialRepeats, shownNumber(&dialog, fc::DialRepetitions));
        EXPECT_EQ(qor(ombrel::Reader::Dispatcher).read(ombrel::qor::nrun), shownNumber(&dialog, fc::RunCount));
        // Runs are numbered from 1 in the control ids but from 0 in the scanner's arrays, so run 1
        // is runs[0]. The loop covers kRuns runs whatever run count is shown.
        for (int k = 1; k <= kRuns; ++k) {
            SCOPED_TRACE(k);
            const scanner::RunSettings &run = read->runs[std::size_t(k - 1)];
            EXPECT_EQ(read->names.runs[std::size_t(k - 1)], shown(&dialog, fc::runName(k)));
            EXPECT_EQ(run.gaugePressure, find<QComboBox>(&dialog, fc::pressure(k))->currentIndex() == Gauge);
            // Two rows of this list map to the substance Gas and differ only in gasDensity. After
            // the Down key in the first case, run 1 must read as Gas with gasDensity true.
            const int medium = find<QComboBox>(&dialog, fc::medium(k))->currentIndex();
            EXPECT_EQ(run.gasDensity, medium == GasWithDensity);
            EXPECT_EQ(run.substance, medium == CondensateAuto   ? scanner::Substance::CondensateAuto
                                     : medium == CondensateByHand ? scanner::Substance::CondensateHand
                                                                  : scanner::Substance::Gas);
        }
    }
}

} // namespace
} // namespace qm::confeditor
