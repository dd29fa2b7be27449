// The printed daily and instant passport and certificate: what the dialog showed
// when it was accepted, the signatories read again from Tarvenix.ini, each
// member's page margins in the display list, and the PDF read back.
#include "platform/report/composite.h"
#include "viewer/forms/dailypassportform.h"
#include "viewer/forms/reportforms.h"
#include "viewer/forms/tests/dailypassportsupport.h"
#include "viewer/forms/tests/listformsupport.h"

namespace qm::viewer::test {
namespace {

using dailypassport::Document;

class DailyPassportPrint : public DailyPassportTest {};

TEST_F(DailyPassportPrint, ThePassportPrintsItsFourteenRowsAndSixSignatories)
{
    // acceptDay has to run before printing: it opens the dialog, types the signatories and clicks
    // Button1, and the printed "Подписант" lines come from that typing.
    Dialog dialog(Document::Passport, state);
    acceptDay(dialog);
    DailyPassportForm form(dialog, state);
    const PrintedPdf pdf = printDirect({&form.form()});
    ASSERT_EQ(pdf.pages.size(), 1);
    // The page is A4 in points of 1/72 inch: 210 mm / 25.4 * 72 is 595.3 and 297 mm gives 841.9,
    // so a tolerance of 1 absorbs the rounding.
    EXPECT_NEAR(pdf.sizes.front().width(), 595, 1);
    EXPECT_NEAR(pdf.sizes.front().height(), 842, 1);
    // The fixture supplies these values: pipe id 1231 prints as address 123, without its last
    // digit, and the contract hour 09:00 makes the day run from 09:00 on the 5th to 09:00 on the
    // 6th.
    expectPrintedTexts(pdf, {"Контроллер Южная ГИС (адрес 123)", "СУТОЧНЫЙ ПАСПОРТ",
                        "физико-химических показателей природного газа", "за 5 марта 2026 года",
                        "с 09:00 5 марта 2026 года по 09:00 6 марта 2026 года",
                        "1.Компонентный состав газа, определенный хроматографическим методом",
                        "по ДСТУ ISO 6974:2007, МВУ 06-063:2011", "Наименование компонентов", "Значение",
                        "неопределенность, %", "молярная доля, % метана (CH4) 94.50000% 0.00366%",
                        "Суммарная молярная доля, % азот+кислород (N2 + O2) 0.90000% 0.00028%",
                        "2. Физико-химические показатели газа, расчитанные по ДСТУ ISO 6976:2009",
                        "Наименование показателей", "Абсолютная плотность при 20°С 0.70500 кг/м3 0.00060%",
                        "Подписант 1", "Подписант 3", "Подписант 4", "Подписант 6"});
    const QString text = allPrinted(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("Фактор сжимаемости"))) << "row 16 is the certificate's";
    EXPECT_FALSE(text.contains(QStringLiteral("Представитель")));
    // Lower-casing first catches spellings such as "NaN" and "INF" too, which a failed calculation
    // would leave in a number's place.
    EXPECT_FALSE(text.toLower().contains(QStringLiteral("nan")) || text.toLower().contains(QStringLiteral("inf")));
}

TEST_F(DailyPassportPrint, TheCertificatePrintsItsCompanyLinesAndSeventeenRows)
{
    // The language is switched before the dialog is built, so dialog and form both start from the
    // Ukrainian texts.
    setLanguage(UiLanguage::Ukrainian);
    Dialog dialog(Document::Certificate, state);
    acceptDay(dialog);
    DailyPassportForm form(dialog, state);
    const PrintedPdf pdf = printDirect({&form.form()});
    ASSERT_EQ(pdf.pages.size(), 1);
    expectPrintedTexts(pdf, {"ДОБОВИЙ СЕРТИФIКАТ", "Газотранспортная компания", "Южное УМГ", "Восточное ЛПУ",
                        "за 5 березня 2026 року", "з 09:00 5 березня 2026 року по 09:00 6 березня 2026 року",
                        "Назва компонентiв", "Назва показникiв", "Значення", "Представитель", "Подписант 2"});
    // The text list counts from zero, so index 15 is the row 16 that the passport test expects to
    // be absent.
    EXPECT_TRUE(printedAnywhere(pdf.pages, state.texts.GasPassportTexts[15])) << "row 16";
    EXPECT_FALSE(allPrinted(pdf).contains(QStringLiteral("фізико-хімічних показників природнього газу")))
        << "the subtitle is the passport's";
}

TEST_F(DailyPassportPrint, AnInstantPrintsForAndTheRecordTimeWithoutAPeriod)
{
    // The data kind and the calculation method are set before the dialog is shown; with them the
    // standards line names the ГОСТ methods and the methane row has a dash where the daily
    // passport prints an uncertainty.
    state.view.CurDataKind = 'M';
    state.context.ChromCalc = 1;
    Dialog dialog(Document::Passport, state);
    ASSERT_EQ(showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 55)),
                          [](Dialog &open) { click(open, "Button1"); }),
              PassportAnswer::Accepted);
    DailyPassportForm form(dialog, state);
    const PrintedPdf pdf = printDirect({&form.form()});
    expectPrintedTexts(pdf, {"МГНОВЕННЫЙ ПАСПОРТ", "за 31.12.2026 23:55:00", "по ГОСТ 22667-82, ГОСТ 30319.1-96",
                        "метана (CH4) 94.25000% -"});
    const QString text = allPrinted(pdf);
    // The daily passport writes "года" in its date and period lines, so its absence shows that
    // neither was printed for an instant.
    EXPECT_FALSE(text.contains(QStringLiteral("года"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("расчитанные")));
}

// Every text and frame of each member lies within its own margins, and printing
// leaves the view's period as it was.
TEST_F(DailyPassportPrint, EachMemberKeepsItsMargins)
{
    // The view's period end is deliberately far from the passport's own day, so a print that wrote
    // its period into the view would show up at the end of the loop.
    const QDateTime viewEnd = state.view.PeriodEnd = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
    for (const auto &[document, left] : {std::pair{Document::Passport, 15.0}, std::pair{Document::Certificate, 10.0}}) {
        Dialog dialog(document, state);
        acceptDay(dialog);
        DailyPassportForm form(dialog, state);
        // QMarginsF takes left, top, right, bottom, here in millimetres; the two documents differ
        // in the left margin alone.
        EXPECT_EQ(form.form().page.margins, QMarginsF(left, 10, 25, 10));
        report::CompositeReport job([&] { return QList{&form.form()}; });
        const report::Document laid = job.layOut();
        ASSERT_EQ(laid.pages.size(), 1u);
        // A null QRectF united with a box gives that box, so the first text or frame sets the
        // extent and the origin is not drawn in.
        QRectF used;
        for (const report::TextRun &run : laid.pages.front().texts) {
            EXPECT_FALSE(run.clipped) << run.text.toStdString();
            if (!run.text.isEmpty())
                used |= run.box;
        }
        for (const report::Frame &frame : laid.pages.front().frames)
            used |= frame.rect;
        EXPECT_GE(used.left(), left - 0.01);
        // The sheet is 210 mm wide and the right margin 25 mm, so content may reach 185 mm; the
        // hundredth allows for floating-point error.
        EXPECT_LE(used.right(), 210 - 25 + 0.01);
        EXPECT_GE(used.top(), 10 - 0.01);
        EXPECT_LE(used.bottom(), 297 - 10);
        EXPECT_NEAR(used.left(), left, 0.5) << "the table starts at the left margin";
        EXPECT_EQ(state.view.PeriodEnd, viewEnd);
    }
}

TEST_F(DailyPassportPrint, TheViewerMakesEachPrintWithTheDialogItCopies)
{
    QWidget owner;
    std::vector<ReportFormEntry> entries;
    // Entries are matched by the characters of their names, not by pointer, and the count below
    // stops the test if one of the four is missing or listed twice.
    for (const ReportFormEntry &entry : reportForms())
        for (const char *name : {"TPaspD", "TSertifD", "TQPasportD", "TQSertifD"})
            if (entry.name == std::string_view(name))
                entries.push_back(entry);
    ASSERT_EQ(entries.size(), 4u);
    createReportForms(entries, &owner, state, [](int) {});
    // Four entries yield two dialogs, so each print shares the dialog of its document instead of
    // making its own.
    EXPECT_EQ(owner.findChildren<DailyPassportDialog *>().size(), 2);
    auto *certificate = owner.findChild<DailyPassportDialog *>(QStringLiteral("TSertifD"));
    auto *print = owner.findChild<DailyPassportForm *>(QStringLiteral("TQSertifD"));
    ASSERT_TRUE(certificate && print);
    EXPECT_EQ(print->form().name, "TQSertifD");

    // The print was created before this dialog was accepted, so "Южное УМГ" can reach the page
    // only if the form reads the dialog at print time.
    acceptDay(*certificate);
    expectPrintedTexts(printDirect({&print->form()}), {"СУТОЧНЫЙ СЕРТИФИКАТ", "Южное УМГ"});
}

} // namespace
} // namespace qm::viewer::test
