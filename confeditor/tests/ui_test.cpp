/*
 * Drives the configuration dialogs as an operator would and checks the message boxes, the focus
 * and the ini file afterwards. Controls are found by their numeric id, and a hook installed by the
 * common fixture records each message box and answers it in place of a person. Each dialog has its
 * own fixture, some of which write a starting ini file; the tests then open the dialog, change its
 * controls and press OK or a key. Results are read from the file through a new reader, so the
 * tests see what was stored and not what the dialog remembers.
 */
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"
#include "confeditor/ui/flowcomputerlistdialog.h"
#include "confeditor/ui/generalsettingsdialog.h"
#include "confeditor/ui/mainwindow.h"
#include "confeditor/ui/pathsdialog.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <deque>

namespace qm::confeditor {
namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Searches the whole widget tree below the window for the object name, for example "id1061", and
// for the given type; a control of another type counts as missing. It uses EXPECT because ASSERT
// cannot be used in a function that returns a value.
template <typename Control = QWidget> Control *find(const QWidget *window, int id)
{
    auto *control = window->findChild<Control *>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// Offscreen dialogs whose message boxes the test answers.
class DialogTest : public test::ConfigTest {
  protected:
    void SetUp() override
    {
        // The application object has to exist before a test creates its first widget.
        qm::test::application();
        ConfigTest::SetUp();
        // The request is recorded before it is answered, so asked also holds boxes for which no
        // answer was queued. With an empty queue the answer is OK, which means that a test has to
        // queue IDCANCEL to see a refusal.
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
        // The hook holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        ui::setMessageBoxHook({});
        ConfigTest::TearDown();
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Shows the dialog and gives it the focus, as the operator sees it.
    static void open(QWidget *dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    // The OK button has the id 1, the usual IDOK.
    static void clickOk(QWidget *dialog) { find<QPushButton>(dialog, 1)->click(); }

    // Grows through the whole test and is not cleared between steps, so later checks use the next
    // index or compare sizes.
    std::vector<ui::MessageBoxRequest> asked;
    std::deque<int> answers;
};

class GeneralSettingsDialogTest : public DialogTest {};

TEST_F(GeneralSettingsDialogTest, ARefusedEntryIsReportedAndFocusedAndNothingIsWritten)
{
    GeneralSettingsDialog dialog(ini());
    open(&dialog);
    // Both fields are wrong at once, yet one box appears: checking stops at the first refused
    // field, and the port is reported after the watch time is right.
    find<QLineEdit>(&dialog, 1061)->setText("3601");
    find<QLineEdit>(&dialog, 1166)->setText("70000");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::InvalidWatch));
    EXPECT_EQ(asked[0].caption, u(text::InvalidParameter));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, 1061));
    // The refused text is selected, so that typing replaces it.
    EXPECT_EQ(find<QLineEdit>(&dialog, 1061)->selectedText(), "3601");

    find<QLineEdit>(&dialog, 1061)->setText("60");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, u(text::InvalidPort));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, 1166));
    // No ini file was written by this test beforehand, so the file's absence shows that a refused
    // OK stores nothing, not even the fields that were right.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(GeneralSettingsDialogTest, OkAsksFirstAndWritesOnlyWhenTheOperatorAgrees)
{
    // The file holds milliseconds while the field takes seconds: 30000 here is half a minute, and
    // the 90 entered below is stored as 90000.
    writeIni({"[groups]", "watch=30000"});
    GeneralSettingsDialog dialog(ini());
    open(&dialog);
    find<QLineEdit>(&dialog, 1061)->setText("90");
    find<QCheckBox>(&dialog, 1062)->setChecked(false);
    // Covers the first OK only. The second finds the queue empty and gets the hook's default, OK.
    answers = {ui::IDCANCEL};
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::ChangeQuestion));
    EXPECT_EQ(asked[0].caption, u(text::ChangeCaption));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OKCANCEL | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    // Cancelling the question keeps both the dialog and the file as they were, so the operator can
    // go on editing or try again.
    EXPECT_EQ(sectionLines("groups"), QStringList{"watch=30000"});

    clickOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ini().groups().read(ombrel::groups::watch), 90000);
    EXPECT_EQ(ini().groups().read(ombrel::groups::OnePageToDB), 0);
}

TEST_F(GeneralSettingsDialogTest, ThresholdsFollowGq417AndMaintenanceFieldsFollowChng)
{
    // chng is read from the file, so each pass writes it anew and builds a new dialog. The dialog
    // must be open, because isVisible() is false for every child of a hidden window.
    for (const bool chng : {false, true}) {
        writeIni({"[groups]", chng ? "chng=1" : "chng=0", "GQ417=0"});
        GeneralSettingsDialog dialog(ini());
        open(&dialog);
        for (const int id : {1169, 1168, 1170})
            EXPECT_EQ(find(&dialog, id)->isVisible(), chng) << id;
        EXPECT_FALSE(find(&dialog, 1085)->isVisible());
        // GQ417=0 leaves the box unchecked, so this click checks it and the one further down
        // clears it again; the fields follow at once, without OK.
        find<QCheckBox>(&dialog, 1153)->click();
        EXPECT_TRUE(find(&dialog, 1085)->isVisible());
        EXPECT_TRUE(find(&dialog, 1087)->isVisible());
        find<QCheckBox>(&dialog, 1153)->click();
        EXPECT_FALSE(find(&dialog, 1086)->isVisible());
    }
}

class PathsDialogTest : public DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The programs are added in lower case and without an extension, while the ini names them
        // as Scanner.exe and so on. OK still accepts those entries, so neither the case nor the
        // .exe decides whether a program is found.
        for (const char *name : {"scanner", "kalmet", "halvorn", "trebusk", "sorvane"})
            addProgram(QLatin1String(name));
        writeIni({"[modules]", "scanner=Scanner.exe", "kalmet=Kalmet.exe", "halvorn=Halvorn.exe", "trebusk=Trebusk.exe",
                  "history=Scan.hst", "db_cfg=sorvane.exe"});
    }
};

TEST_F(PathsDialogTest, APathThatNamesNoProgramIsRefusedAndSoundPathsAreWritten)
{
    const QStringList before = iniLines();
    PathsDialog dialog(ini());
    open(&dialog);
    // The other fields keep sound values from the ini, so the one refusal can come from this field
    // alone.
    find<QLineEdit>(&dialog, 1003)->setText("c:\\dispatch\\nosuch.exe");
    clickOk(&dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::InvalidProgram));
    EXPECT_EQ(asked[0].caption, u(text::InvalidParameter));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, 1003));
    EXPECT_EQ(find<QLineEdit>(&dialog, 1003)->selectedText(), "c:\\dispatch\\nosuch.exe");
    EXPECT_EQ(iniLines(), before);

    // Only the program's name has to match one that was added; the folder in the path need not
    // exist here. The text is stored exactly as typed.
    find<QLineEdit>(&dialog, 1003)->setText("c:\\dispatch\\kalmet.exe");
    clickOk(&dialog);
    EXPECT_EQ(asked.size(), 1u); // no question: the paths are written as they stand
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ini().modules().read(ombrel::modules::kalmet), "c:\\dispatch\\kalmet.exe");
}

TEST_F(PathsDialogTest, ASearchedFileReplacesTheEditThatLastHadTheFocus)
{
    PathsDialog dialog(ini());
    open(&dialog);
    // The focus visits two edits, so the test can tell the last one from the first. The history
    // path in 1004 must be left alone.
    find(&dialog, 1004)->setFocus();
    find(&dialog, 1007)->setFocus();
    QString title;
    // click() below does not return until the file dialog closes. The timer is therefore started
    // first, and its function runs inside the file dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(files, nullptr);
        title = files->windowTitle();
        files->setDirectory(programs());
        files->selectFile(QDir(programs()).filePath("sorvane"));
        // QFileDialog declares accept() protected while QDialog has it public. The cast makes the
        // call possible, and as accept() is virtual, QFileDialog's own version still runs.
        static_cast<QDialog *>(files)->accept();
    });
    // This button is named by a word and not by a number, so find() cannot reach it.
    dialog.findChild<QPushButton *>("search")->click();
    EXPECT_EQ(title, u(text::SearchCaption));
    auto *edit = find<QLineEdit>(&dialog, 1007);
    EXPECT_EQ(edit->text(), QDir(programs()).filePath("sorvane"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(dialog.focusWidget(), edit); // it has the focus once the dialog is active again
    EXPECT_EQ(find<QLineEdit>(&dialog, 1004)->text(), "Scan.hst");
}

class FlowComputerListDialogTest : public DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Neither the numbers nor the names are in order in the file, so file order differs from
        // both sorted orders.
        writeIni({"[groups]", "lastGr=2", "[qor2005]", "name=Бета", "[qor12]", "name=Alpha", "[qor1003]", "name=1-й"});
    }

    static QStringList texts(const QListWidget *list)
    {
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        return shown;
    }
    // Gives an empty string when nothing is selected, so a wrong selection fails a comparison
    // instead of crashing the test.
    static QString current(const QListWidget *list)
    {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }
};

TEST_F(FlowComputerListDialogTest, TheSortButtonsReorderTheList)
{
    FlowComputerListDialog dialog(ini(), {});
    auto *list = find<QListWidget>(&dialog, 1006);
    // Numbers are padded to four digits, so 12 is shown as 0012; a tab separates number and name.
    const QStringList fileOrder = {"2005 :\tБета", "0012 :\tAlpha", "1003 :\t1-й"};
    EXPECT_EQ(texts(list), fileOrder);
    EXPECT_TRUE(find<QRadioButton>(&dialog, 1209)->isChecked());
    EXPECT_EQ(current(list), fileOrder[0]);

    find<QRadioButton>(&dialog, 1207)->click();
    EXPECT_EQ(texts(list), (QStringList{"0012 :\tAlpha", "1003 :\t1-й", "2005 :\tБета"}));
    EXPECT_EQ(list->currentRow(), 0);
    find<QRadioButton>(&dialog, 1208)->click();
    // The Cyrillic name comes first, then the digit, then the Latin one. Comparing by Unicode
    // value would give 1-й, Alpha, Бета, so a plain QString comparison would not pass here.
    EXPECT_EQ(texts(list), (QStringList{"2005 :\tБета", "1003 :\t1-й", "0012 :\tAlpha"}));
    find<QRadioButton>(&dialog, 1209)->click();
    EXPECT_EQ(texts(list), fileOrder);
}

TEST_F(FlowComputerListDialogTest, DeleteAsksAndRemovesTheSectionOnlyWhileTheListHasTheFocus)
{
    FlowComputerListDialog dialog(ini(), {});
    open(&dialog);
    auto *list = find<QListWidget>(&dialog, 1006);
    list->setCurrentRow(2);

    // With the focus on a button the Delete key must do nothing, not even ask.
    find(&dialog, 1004)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(asked.empty());

    list->setFocus();
    answers = {ui::IDCANCEL};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u(text::DeleteQuestion));
    EXPECT_EQ(asked[0].caption, u(text::ChangeCaption));
    EXPECT_EQ(asked[0].style, unsigned(ui::MB_OKCANCEL | ui::MB_ICONWARNING));
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(ini().qor(1003).exists());

    // The last entry: the new last one is selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(texts(list), (QStringList{"2005 :\tБета", "0012 :\tAlpha"}));
    EXPECT_EQ(current(list), "0012 :\tAlpha");
    EXPECT_FALSE(ini().qor(1003).exists());

    // The first entry: the one that took its place is selected.
    list->setCurrentRow(0);
    // The button works whatever has the focus, unlike the key, and the list has the focus
    // afterwards. No answers are queued, so this deletion is confirmed by default.
    find<QPushButton>(&dialog, 1004)->click();
    EXPECT_EQ(texts(list), QStringList{"0012 :\tAlpha"});
    EXPECT_EQ(current(list), "0012 :\tAlpha");
    EXPECT_EQ(QApplication::focusWidget(), list);

    find<QPushButton>(&dialog, 1004)->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(ini().computerNumbers(), QList<int>{});
    const std::size_t questions = asked.size();
    find<QPushButton>(&dialog, 1004)->click();
    EXPECT_EQ(asked.size(), questions); // nothing to delete, nothing asked
}

TEST_F(FlowComputerListDialogTest, TheEditorOpensForTheSelectedOrANewComputerAndTheListFollowsItsSave)
{
    QList<int> opened;
    // Stands in for the real editor: it notes the number it was given and saves at once. Number 0
    // asks for a new computer, which is stored as 7. The return value is the result of the write.
    const Editors::FlowComputerEditor editor = [&](QWidget *owner, const ombrel::Ombrel &file, int number) {
        EXPECT_NE(owner, nullptr);
        opened.append(number);
        ombrel::Batch batch;
        batch.qor(number == 0 ? 7 : number).write(ombrel::qor::name, QStringLiteral("Saved"));
        return file.apply(batch);
    };
    FlowComputerListDialog dialog(ini(), editor);
    open(&dialog);
    auto *list = find<QListWidget>(&dialog, 1006);
    list->setFocus();
    list->setCurrentRow(1);

    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(opened, QList<int>{12});
    // The list was read again after the save, since it shows the new name, and the changed entry
    // is still selected.
    EXPECT_EQ(current(list), "0012 :\tSaved");

    QTest::keyClick(list, Qt::Key_Insert);
    EXPECT_EQ(opened, (QList<int>{12, 0}));
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(current(list), "2005 :\tБета"); // after an addition, the first entry

    list->setCurrentRow(2);
    // Item views take mouse input on their viewport, so the click position is measured there and
    // sent there.
    const QPoint entry = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry);
    find<QPushButton>(&dialog, 1005)->click();
    // The double click and the change button each opened 1003. That is a computer's number; the
    // 1003 in the next line is the id of the add button.
    EXPECT_EQ(opened, (QList<int>{12, 0, 1003, 1003}));
    find<QPushButton>(&dialog, 1003)->click();
    EXPECT_EQ(opened.last(), 0);
}

TEST_F(FlowComputerListDialogTest, WithoutTheEditorAddAndChangeAreDisabled)
{
    // An empty editor function is allowed. Deleting needs no editor, so that button stays enabled.
    FlowComputerListDialog dialog(ini(), {});
    EXPECT_FALSE(find(&dialog, 1003)->isEnabled());
    EXPECT_FALSE(find(&dialog, 1005)->isEnabled());
    EXPECT_TRUE(find(&dialog, 1004)->isEnabled());
}

} // namespace
} // namespace qm::confeditor
