// The printed gas passport: what the dialog showed when it was accepted, the
// composition from RepHead with its uncertainties to five decimals, printed into
// the print folder and read back from the PDF.
#include "platform/format/printf.h"
#include "viewer/forms/passportform.h"
#include "viewer/forms/reportforms.h"
#include "viewer/forms/tests/listformsupport.h"
#include "viewer/forms/tests/passportsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qm::viewer::test {
namespace {

// A passport is first accepted in the dialog, which stores the composition in RepHead, and is then
// printed by a form built on that same dialog. The form takes the operator's texts and the
// properties from the dialog and the composition from the table, so accepting has to come before
// printing. One form can print repeatedly and follows what was accepted last. The checks read the
// PDF's text, under different languages, separators and calculation standards, and after a failed
// first attempt.
class GasPassportFormTest : public PassportTest {
  protected:
    // The analysed day accepted with the operator's texts.
    void accept(GasPassportDialog &dialog)
    {
        const PassportAnswer answer = showDay(dialog, [](GasPassportDialog &open) {
            typeOperatorTexts(open);
            type(open, "eName", QStringLiteral("Петренко И.И."));
            type(open, "eFile", QStringLiteral("chrom0305.dat"));
            type(open, "eName1", QStringLiteral("Сидоренко А.А."));
            // The number is formatted with the separator in force, "0.5" or "0,5", because the
            // dialog refuses a point while the comma is set.
            type(open, "eO2", format::asprintf("%.1f", 0.5));
            QTest::mouseClick(open.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        ASSERT_EQ(answer, PassportAnswer::Accepted);
    }
    PrintedPdf printed(GasPassportForm &form)
    {
        // Opening and closing enclose the print, so the dialog can be accepted again afterwards
        // and the same form opened over the new data.
        form.open(work.folder());
        PrintedPdf pdf = printDirect({&form.form()});
        form.close();
        return pdf;
    }
};

TEST_F(GasPassportFormTest, PrintsTheAcceptedPassportOnOneA4Page)
{
    GasPassportDialog dialog(state);
    accept(dialog);
    // The form is built on the dialog, which is declared first and so outlives it.
    GasPassportForm form(dialog, state);
    const PrintedPdf pdf = printed(form);
    ASSERT_EQ(pdf.pages.size(), 1);
    // A4 is 210 × 297 mm, or about 595.3 × 841.9 points; one point of tolerance covers the
    // rounding.
    EXPECT_NEAR(pdf.sizes.front().width(), 595, 1);
    EXPECT_NEAR(pdf.sizes.front().height(), 842, 1);
    // pdftotext runs the spaced letters of the country together and blanks into one.
    expectPrintedTexts(pdf, {"Украина", "УМГ Южное", "Химико-аналитическая лаборатория Восточное ЛПУ", "УТВЕРЖДАЮ",
                        "Петренко И.И.", "05.03.2026", "Паспорт газа № 17", "Место отбора: ГИС Южная",
                        "Дата отбора: 05.03.2026 00:00:00", "Температура газа: 12 °C",
                        "Давление в трубе: 54 кгс/см2 (атм.)", "ДСТУ ISO 6974:2007", "неопределен., %"});
    // The composition: concentrations as shown, uncertainties worked out again to five
    // decimals (methane 0.03 × 94.5^0.55 / 100 = 0.0036611; oxygen as edited, 0.5: 0.0002049).
    expectPrintedTexts(pdf, {"Метан", "94.500", "0.00366", "изо-Пентан", "0.030", "0.00004", "Этан", "3.000", "0.00055",
                        "Кислород", "0.5", "0.00020", "Диоксид углерода", "0.452", "0.00019"});
    // The properties with the dialog's four-decimal uncertainties.
    expectPrintedTexts(pdf, {"2. Физико-химические показатели газа при 20 °C и давлении 0,101325 МПа",
                        "Вычисленные на основании компонентного состава газа",
                        "в соответствии с ДСТУ ISO 6976:2009", "Значнеие", "неопрнделеннлсть, %",
                        "Удельная Тсг низшая :", "35.1 МДж/м3", "0.0412", "Число Воббе (высшее):", "50.9 МДж/м3",
                        "0.0630", "Абсолютная плотность:", "0.705 кг/м3", "0.0006", "Дата анализа: 05.03.2026",
                        "Файл хроматограммы: chrom0305.dat", "Сидоренко А.А."});
    // Lower case catches "NaN" and "INF" in whatever spelling they are printed. The search is for
    // bare letters, so a Latin word containing "inf" on the passport would fail it as well.
    const QString text = allPrinted(pdf).toLower();
    EXPECT_FALSE(text.contains(QStringLiteral("nan")) || text.contains(QStringLiteral("inf")));
}

// RepHead that cannot be made (a folder holds its name) is told; the dialog stays
// with what was typed, takes "Принять" again once the table can be made, and the
// passport prints.
TEST_F(GasPassportFormTest, AFailingRepHeadLeavesTheDialogUsableAndTheNextPassportPrints)
{
    const QString blocker = QDir(home.path()).filePath(QStringLiteral("RepHead.DB"));
    // A folder under the table's file name keeps the file from being created; without it the first
    // click would succeed and the test would show nothing.
    ASSERT_TRUE(QDir().mkdir(blocker));
    GasPassportDialog dialog(state);
    bool shownAfterTheFailure = false;
    QString typedAfterTheFailure;
    // Both clicks happen within one showing. What the first one left is noted before the folder is
    // removed, because the second click closes the dialog.
    const PassportAnswer answer = showDay(dialog, [&](GasPassportDialog &open) {
        typeOperatorTexts(open);
        QPushButton *accept = open.findChild<QPushButton *>(QStringLiteral("Button1"));
        QTest::mouseClick(accept, Qt::LeftButton);
        shownAfterTheFailure = open.isVisible();
        typedAfterTheFailure = text(open, "ePlace");
        QDir(blocker).removeRecursively();
        QTest::mouseClick(accept, Qt::LeftButton);
    });

    EXPECT_TRUE(shownAfterTheFailure);
    EXPECT_EQ(typedAfterTheFailure, QStringLiteral("ГИС Южная"));
    // One message in all: the first click reports the error and the second stays silent. The size
    // is asserted before front() is used.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Ошибка базы данных: "))) << messages.front().toStdString();
    ASSERT_EQ(answer, PassportAnswer::Accepted);
    GasPassportForm form(dialog, state);
    const PrintedPdf pdf = printed(form);
    ASSERT_EQ(pdf.pages.size(), 1);
    expectPrintedTexts(pdf, {"Паспорт газа № 17", "Место отбора: ГИС Южная", "Метан", "94.500"});
}

TEST_F(GasPassportFormTest, ByGostAndInUkrainianWithACommaSeparator)
{
    // Set before the dialog is accepted, since the oxygen text is typed with this separator.
    format::setDecimalSeparator(u',');
    setLanguage(UiLanguage::Ukrainian);
    GasPassportDialog dialog(state);
    accept(dialog);
    GasPassportForm form(dialog, state);
    PrintedPdf pdf = printed(form);
    expectPrintedTexts(pdf, {"Україна", "Паспорт газу № 17", "Єтан", "94,500", "0,00366", "Кисень", "0,5", "0,00020",
                        "за вимогами ДСТУ ISO 6976:2009", "0,0412"});

    // The same dialog and form go through a second round, now by GOST. The joined texts such as
    // "Метан 94,500 -" check that the dash stands next to its component's value.
    state.context.ChromCalc = 1;
    accept(dialog);
    pdf = printed(form);
    expectPrintedTexts(pdf, {"по ГОСТ 22667-82 и ГОСТ 30319.1-96", "Метан 94,500 -", "Кисень 0,5 -"});
    // The first print did contain this uncertainty, so finding it here would mean that old values
    // were kept.
    EXPECT_FALSE(allPrinted(pdf).contains(QStringLiteral("0,00366")));
    EXPECT_FALSE(allPrinted(pdf).contains(QStringLiteral("ДСТУ ISO 6976")));
}

TEST_F(GasPassportFormTest, TheViewerMakesThePrintWithTheDialogItCopies)
{
    QWidget owner;
    std::vector<ReportFormEntry> entries;
    // Comparing through string_view compares the characters of the names, not addresses.
    for (const ReportFormEntry &entry : reportForms())
        if (entry.name == std::string_view("TQPasport") || entry.name == std::string_view("TPasp"))
            entries.push_back(entry);
    ASSERT_EQ(entries.size(), 2u);
    const std::vector<QWidget *> made = createReportForms(entries, &owner, state, [](int) {});
    auto *dialog = owner.findChild<GasPassportDialog *>(QStringLiteral("TPasp"));
    auto *form = owner.findChild<GasPassportForm *>(QStringLiteral("TQPasport"));
    ASSERT_TRUE(dialog && form);
    // Exactly one dialog under the owner means that the form uses the one made beside it and has
    // not created another. Accepting that dialog and finding its number 17 in the print confirms
    // the link.
    EXPECT_EQ(owner.findChildren<GasPassportDialog *>().size(), 1);

    accept(*dialog);
    const PrintedPdf pdf = printed(*form);
    expectPrintedTexts(pdf, {"Паспорт газа № 17", "0.00366"});
}

} // namespace
} // namespace qm::viewer::test
