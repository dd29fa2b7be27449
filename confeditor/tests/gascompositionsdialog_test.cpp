/*
 * Drives the composition list dialog and the editor for one composition as a user would, with keys
 * and button clicks on controls looked up by object name. Message boxes are answered and recorded
 * by boxes, and a nested editor is handled by a callback that must be registered before the key or
 * click that opens it. Results are read from the widgets, from the dialogs' compositions and from
 * the ini file, which may change only after OK and a confirmed question.
 */
#include "confeditor/tests/answeredboxes.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"
#include "confeditor/ui/gascompositiondialog.h"
#include "confeditor/ui/gascompositionsdialog.h"
#include "testsupport/application.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace qm::confeditor {
namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Returns null when the control is missing, after naming it in the test output. EXPECT is used
// since ASSERT works only in functions returning void.
template <typename Control = QWidget> Control *find(const QWidget *window, const QString &name)
{
    auto *control = window->findChild<Control *>(name);
    EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
    return control;
}

template <typename Control = QWidget> Control *find(const QWidget *window, int id)
{
    return find<Control>(window, QStringLiteral("id%1").arg(id));
}

QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

class GasCompositionsDialogTest : public test::ConfigTest {
  protected:
    // Qt needs an application object before the first widget is made, so it comes first. The file
    // holds one gas, used by a run of [qor1], and one condensate.
    void SetUp() override
    {
        qm::test::application();
        ConfigTest::SetUp();
        writeIni({"[qor1]", "name=ГРС-1", "stuff1=1", "[stuff1]", "name=Юг", "substance=gas", "press=745", "dens=0.681",
                  "co2=0.4", "n2=1.1", "[stuff2]", "name=Ямбург", "substance=condensat", "press=750", "dens=720"});
    }

    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }

    // Shows the dialog without exec(), so the test keeps control. It waits for activation because
    // the focus checks need an active window.
    static void open(QWidget *dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    // The details below the list: caption and value of each row.
    static QStringList details(const QWidget *dialog)
    {
        // Eight texts, caption before value, so index 1 is the pressure value that the tests pick
        // out.
        QStringList texts;
        for (const char *row : {"pressure", "density", "co2", "n2"}) {
            texts.append(find<QLabel>(dialog, QLatin1String(row) + QLatin1String("Caption"))->text());
            texts.append(find<QLabel>(dialog, QLatin1String(row) + QLatin1String("Value"))->text());
        }
        return texts;
    }

    // A queued answer is used once; with none queued the question on OK counts as agreed. The
    // text, caption and style of a box are kept in asked.
    test::AnsweredBoxes boxes;
};

TEST_F(GasCompositionsDialogTest, TheDetailsShowTheSelectedComposition)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    auto *list = find<QListWidget>(&dialog, 1006);
    EXPECT_EQ(entries(list), (QStringList{"Юг  (газ)", "Ямбург  (конденсат)"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(details(&dialog), (QStringList{"Атм. давление, мм рт.ст.", "745", "Плотность газа, кг/м3", "0.681",
                                             "Концентрация CO2, %", "0.4", "Концентрация N2, %", "1.1"}));
    // A condensate shows no CO2 and N2, so their captions are emptied too, not just the values.
    list->setCurrentRow(1);
    EXPECT_EQ(details(&dialog),
              (QStringList{"Атм. давление, мм рт.ст.", "750", "Плотность конд, кг/м3", "720", "", "", "", ""}));
}

TEST_F(GasCompositionsDialogTest, InsertAddsSpaceChangesAndEachEntryTakesItsPlaceInTheOrder)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    auto *list = find<QListWidget>(&dialog, 1006);
    // Registered first because keyClick returns only after the nested dialog has closed.
    test::whenDialogOpens([](QDialog *composition) {
        EXPECT_EQ(composition->windowTitle(), u(text::GasCaption));
        EXPECT_EQ(find<QLineEdit>(composition, gas::Name)->text(), "");
        EXPECT_TRUE(find<QRadioButton>(composition, gas::Gas)->isChecked());
        find<QLineEdit>(composition, gas::Name)->setText("Восток");
        find<QLineEdit>(composition, gas::Pressure)->setText("750");
        find<QLineEdit>(composition, gas::Density)->setText("0.7");
        find<QLineEdit>(composition, gas::CO2)->setText("0.5");
        find<QLineEdit>(composition, gas::N2)->setText("1.2");
        // Number 1 is the button that accepts, number 2 the one that cancels.
        find<QPushButton>(composition, 1)->click();
    });
    QTest::keyClick(list, Qt::Key_Insert);
    EXPECT_EQ(entries(list), (QStringList{"Восток  (газ)", "Юг  (газ)", "Ямбург  (конденсат)"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(details(&dialog)[1], "750");

    // Row 1 is Юг after the insert. Renamed to Апрель it moves up to row 0, and the selection must
    // follow it there.
    list->setCurrentRow(1);
    test::whenDialogOpens([](QDialog *composition) {
        EXPECT_EQ(find<QLineEdit>(composition, gas::Name)->text(), "Юг");
        find<QLineEdit>(composition, gas::Name)->setText("Апрель");
        find<QPushButton>(composition, 1)->click();
    });
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(entries(list), (QStringList{"Апрель  (газ)", "Восток  (газ)", "Ямбург  (конденсат)"}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.compositions().entries()[0].number, 1); // still the composition of [stuff1]

    test::whenDialogOpens([](QDialog *composition) { find<QPushButton>(composition, 2)->click(); });
    QTest::keyClick(list, Qt::Key_Insert);
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(GasCompositionsDialogTest, With255CompositionsAddingIsRefusedAndChangingStillWorks)
{
    QStringList lines;
    for (int n = 1; n <= kMaxGasCompositions; ++n)
        lines << QStringLiteral("[stuff%1]").arg(n) << QStringLiteral("name=Состав %1").arg(n, 3, 10, QLatin1Char('0'));
    // Replaces the file from SetUp and must come before the dialog is built, which reads its
    // compositions from it.
    writeIni(lines);
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    // No callback is registered here: a full list is answered with a message box instead of the
    // editor.
    find<QPushButton>(&dialog, 1003)->click();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, u(text::TooManyCompositions));
    EXPECT_EQ(boxes.asked[0].caption, u(text::GasListCaption));
    EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONINFORMATION));

    // A callback that never ran would go unnoticed, so the flag records that the editor opened.
    bool opened = false;
    test::whenDialogOpens([&opened](QDialog *composition) {
        opened = true;
        find<QPushButton>(composition, 2)->click();
    });
    find<QPushButton>(&dialog, 1005)->click();
    EXPECT_TRUE(opened);
}

TEST_F(GasCompositionsDialogTest, DeleteRemovesWithoutAskingAndSelectsTheNeighbour)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    auto *list = find<QListWidget>(&dialog, 1006);
    // Deleting the last row moves the selection up to row 0. The button then deletes the only
    // entry left, which leaves nothing to show and empties all eight texts.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(entries(list), QStringList{"Юг  (газ)"});
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(details(&dialog)[1], "745");
    find<QPushButton>(&dialog, 1004)->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(details(&dialog), QStringList(8, QString()));
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(sectionLines("stuff1").size(), 6); // nothing written before OK
}

TEST_F(GasCompositionsDialogTest, OkAsksAndWritesOnlyWhenTheEngineerAgrees)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    // Row 0 is selected from the start, so this deletes Юг, which a run of [qor1] refers to.
    QTest::keyClick(find<QListWidget>(&dialog, 1006), Qt::Key_Delete);
    boxes.answers = {ui::IDCANCEL};
    find<QPushButton>(&dialog, 1)->click();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, u(text::ChangeQuestion));
    EXPECT_EQ(boxes.asked[0].caption, u(text::ChangeCaption));
    EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_OKCANCEL | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ini().stuff(1).read(ombrel::stuff::name), "Юг");

    // No answer is queued this time, so the save goes ahead. Ямбург moves from [stuff2] to
    // [stuff1], the old section disappears, and the run that used Юг gets reference 0 instead of
    // silently pointing to Ямбург.
    find<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ini().stuff(1).read(ombrel::stuff::name), "Ямбург");
    EXPECT_FALSE(ini().stuff(2).exists());
    EXPECT_EQ(ini().qor(1).read(ombrel::qor::stuff, 1), 0);
}

TEST_F(GasCompositionsDialogTest, WhatTheScannerWroteWhileTheDialogWasOpenIsKept)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    // Applied after the dialog has loaded its list, so the dialog still holds 0.681 and must not
    // write that back.
    ombrel::Batch scanner;
    scanner.stuff(1).write(ombrel::stuff::dens, 0.6925);
    scanner.stuff(1).write(ombrel::stuff::tsg, 8123.5);
    ASSERT_TRUE(ombrel::Ombrel(iniPath(), ombrel::Reader::Scanner).apply(scanner));

    // Nothing was edited, so dens takes the scanner's 0.692500 while co2 keeps its text 0.4.
    find<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(sectionLines("stuff1"), (QStringList{"name=Юг", "substance=gas", "press=745", "dens=0.692500", "co2=0.4",
                                                   "n2=1.1", "tsg=8123.500000"}));
}

TEST_F(GasCompositionsDialogTest, CancelWritesNothing)
{
    GasCompositionsDialog dialog(ini());
    open(&dialog);
    const QStringList before = iniLines();
    QTest::keyClick(find<QListWidget>(&dialog, 1006), Qt::Key_Delete);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(iniLines(), before);
}

TEST_F(GasCompositionsDialogTest, TheKindSwitchesLabelsAndFieldsAtOnce)
{
    // A condensate that still carries CO2 and N2 values, to see that they are hidden but stay in
    // the fields until OK.
    GasCompositionDialog dialog({1, false, "Ямбург", "750", "720", "0.5", "1"});
    open(&dialog);
    // Finds a label by its buddy. The text "no label" keeps a missing label apart from one that is
    // there but empty, which is what the CO2 of a condensate must have.
    const auto labelOf = [&dialog](int id) {
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->buddy() == find(&dialog, id))
                return label->text();
        }
        return QStringLiteral("no label");
    };
    EXPECT_TRUE(find<QRadioButton>(&dialog, gas::Condensate)->isChecked());
    EXPECT_EQ(labelOf(gas::Density), u(text::CondensateDensityLabel));
    EXPECT_EQ(labelOf(gas::CO2), "");
    EXPECT_FALSE(find(&dialog, gas::CO2)->isVisible());
    EXPECT_FALSE(find(&dialog, gas::N2)->isVisible());

    find<QRadioButton>(&dialog, gas::Gas)->click();
    EXPECT_EQ(labelOf(gas::Density), u(text::GasDensityLabel));
    EXPECT_EQ(labelOf(gas::CO2), u(text::CO2Label));
    EXPECT_EQ(labelOf(gas::N2), u(text::N2Label));
    EXPECT_TRUE(find(&dialog, gas::CO2)->isVisible());
    EXPECT_EQ(find<QLineEdit>(&dialog, gas::CO2)->text(), "0.5");

    // Back to a condensate: the CO2 and N2 left over from gas are not stored.
    find<QRadioButton>(&dialog, gas::Condensate)->click();
    find<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.composition(), (GasComposition{1, false, "Ямбург", "750", "720", "", ""}));
}

TEST_F(GasCompositionsDialogTest, ARefusedEntryIsReportedAndFocusedWithItsTextSelected)
{
    // The decimal comma is what gets refused; the same value with a point is within the range.
    GasCompositionDialog dialog({1, true, "Юг", "750", "0,7", "0.5", "1"});
    open(&dialog);
    find<QPushButton>(&dialog, 1)->click();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Допустимый диапазон: 0.550000 ... 1.100000");
    EXPECT_EQ(boxes.asked[0].caption, u(text::InvalidGasDensity));
    EXPECT_EQ(boxes.asked[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, gas::Density));
    EXPECT_EQ(find<QLineEdit>(&dialog, gas::Density)->selectedText(), "0,7");
    EXPECT_EQ(dialog.composition().density, "0,7"); // nothing stored

    // The density is still wrong, but the name is checked first, so the second box is about the
    // name.
    find<QLineEdit>(&dialog, gas::Name)->setText("");
    find<QPushButton>(&dialog, 1)->click();
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].text, u(text::NameMissing));
    EXPECT_EQ(boxes.asked[1].caption, u(text::InvalidParameter));
    EXPECT_EQ(QApplication::focusWidget(), find(&dialog, gas::Name));
}

} // namespace
} // namespace qm::confeditor
