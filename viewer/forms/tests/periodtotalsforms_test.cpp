// The period totals forms over TabNak and TabNakCV as the work-table factory makes
// them, printed without a dialog into the print folder and read back with
// pdftotext; exact texts from the laid-out pages.
#include "viewer/forms/reportforms.h"
#include "viewer/forms/tests/listformsupport.h"
#include "viewer/forms/totalsforms.h"

namespace qm::viewer::test {
namespace {

// Adds a reader of the laid-out page to the list form fixture, so a test can compare the complete
// list of texts a totals form prints and their order, before the same form goes through the PDF
// path.
class PeriodTotalsForm : public ListFormTest {
  protected:
    static QStringList texts(ListForm &form, tables::Table &table)
    {
        // The rows stay set on the form after this returns, so a later printDirect of the same
        // form prints the same table. The table must therefore still be alive at that point.
        form.form().rows = report::tableRows(table);
        const report::Document document = layOut({&form.form()});
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value. The empty check below keeps front() from being called on a list with no pages.
        // The base class's texts is hidden by this one of the same name, hence the qualified call.
        EXPECT_EQ(document.pages.size(), 1u);
        return document.pages.empty() ? QStringList() : ListFormTest::texts(document.pages.front());
    }
};

TEST_F(PeriodTotalsForm, BothFormsAreMadeUnderTheirClassNames)
{
    QWidget owner;
    for (const char *name : {"TQNak", "TQNakCV"}) {
        // The names are C strings, so they are compared by content; == would compare addresses.
        const auto entry = std::find_if(reportForms().begin(), reportForms().end(),
                                        [name](const ReportFormEntry &e) { return qstrcmp(e.name, name) == 0; });
        // An assertion rather than an expectation, because the entry is dereferenced right after.
        ASSERT_NE(entry, reportForms().end()) << name;
        // The range holds just the entry found, so front() is the form asked for.
        const std::vector<QWidget *> made = createReportForms({&*entry, 1}, &owner, state, [](int) {});
        EXPECT_EQ(made.front()->objectName(), QLatin1String(name));
        // The cast to a reference throws when the widget is not a ListForm, which fails the test.
        // The report inside must carry the same name as the widget.
        EXPECT_EQ(dynamic_cast<ListForm &>(*made.front()).form().name, QLatin1String(name));
    }
}

// Captions and values print as stored: blanks, commas and the cut caption included.
TEST_F(PeriodTotalsForm, TotalsPrintTheStoredTextsAsTheyStand)
{
    const QString cut =
        QStringLiteral("Длительность авар. сит., когда dPотс < dP < dPmin или Р < Pmin за период, ч:мин");
    // The values look like a number, a duration and plain text. None may be parsed and written
    // again: the comma stays although other forms print a point, and the four leading blanks stay
    // too.
    tables::Table rows = workTable(
        'k', {
                 {{"Field1", QStringLiteral("Полный объем за сутки при с.у., тыс.м3 :")},
                  {"Value1", QStringLiteral("    1,2346")}},
                 {{"Field1", cut}, {"Value1", QStringLiteral("00:01:30.5")}},
                 {{"Field1", QStringLiteral("Volumefor day at s.c., m3 :")}, {"Value1", QStringLiteral("n/a")}},
             });
    TotalsForm form(state);
    const QStringList printed = texts(form, rows);
    // Six texts for three rows: a caption and a value from each row. The comparison covers the
    // whole list, so a title or heading added to this form would fail here.
    EXPECT_EQ(printed, QStringList({"Полный объем за сутки при с.у., тыс.м3 :", "    1,2346", cut, "00:01:30.5",
                                    "Volumefor day at s.c., m3 :", "n/a"}));

    const PrintedPdf pdf = printDirect({&form.form()});
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_LT(pdf.sizes.value(0).width(), pdf.sizes.value(0).height()) << "portrait";
    // Blanks and complete captions are settled by the display list above; in the PDF only
    // fragments are looked for.
    for (const QString &text : {QStringLiteral("Полный объем за сутки"), QStringLiteral("1,2346"),
                                QStringLiteral("dPmin или Р < Pmin за период, ч:мин"), QStringLiteral("n/a")})
        EXPECT_TRUE(printedAnywhere(pdf.pages, text)) << text.toStdString() << " in\n"
                                                      << pdf.pages[0].join(u'\n').toStdString();
}

// An empty table still prints title, headings and the normal-mode line; the unit
// of the headings is the form's own and leaves the pipe's unit text alone.
TEST_F(PeriodTotalsForm, CosvariTotalsInTheThreeLanguages)
{
    struct Case {
        UiLanguage language;
        bool inM3;
        QStringList texts;
    };
    // 3.76544 prints in ten characters either way: with four decimals as "    3.7654", or in m3
    // with one decimal as "       3.8". The setting changes the unit text and the decimals, but
    // the number is not multiplied by 1000.
    const Case cases[] = {
        {UiLanguage::Russian,
         false,
         {"Объемы при нештатных ситуациях", "Вид аварий", "Объем при  СУ.,1e3*m3", "Объем при РУ,1e3*m3",
          "Длительность", "Объем в штатном режиме :", "    3.7654"}},
        {UiLanguage::Ukrainian,
         true,
         {"Об'eми за позаштатними сiтуацiями", "Вид аварiй", "Об'eм при  СУ.,m3", "Об'ем при РУ,m3", "Тривалiсть",
          "Об'eм в штатному режимi :", "       3.8"}},
        {UiLanguage::English,
         false,
         {"Volumes under AS", "Kind of alarm", "Volume under SC,1e3*m3", "Volume under WC,1e3*m3", "Duration",
          "Volume under staff mode :", "    3.7654"}},
    };
    state.reports.NormalModeVolume = 3.76544;
    tables::Table rows = workTable('K');
    // Made once, before the language and unit of the cases are set, so the form has to take both
    // from the state when it is laid out.
    CosvariTotalsForm form(state);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.language));
        setLanguage(c.language);
        state.settings.ShowInM3 = c.inM3;
        EXPECT_EQ(texts(form, rows), c.texts);
        const PrintedPdf pdf = printDirect({&form.form()});
        ASSERT_EQ(pdf.pages.size(), 1);
        // The last text is the padded volume, so it is trimmed before the search: "    3.7654" is
        // looked for as "3.7654".
        for (const QString &text : {c.texts.front(), c.texts.back()})
            EXPECT_TRUE(printedAnywhere(pdf.pages, text.trimmed())) << text.toStdString();
        EXPECT_EQ(state.context.VolumeUnitText, QStringLiteral("тыс.м3"));
    }
}

TEST_F(PeriodTotalsForm, CosvariTotalsPrintOneLineAKindOfAlarm)
{
    state.reports.NormalModeVolume = 10;
    tables::Table rows = workTable('K', {
                                            {{"NameAvar", QStringLiteral("Все аварии")},
                                             {"Vsu", QStringLiteral("    1.2346")},
                                             {"Vru", QStringLiteral("-")},
                                             {"Dlit", QStringLiteral("01:00:00")}},
                                            {{"NameAvar", QStringLiteral("Добавленный объем")},
                                             {"Vsu", QStringLiteral("-")},
                                             {"Vru", QStringLiteral("-")},
                                             {"Dlit", QStringLiteral("-")}},
                                        });
    CosvariTotalsForm form(state);
    const QStringList printed = texts(form, rows);
    // Title and headings come before the rows; the search for the first alarm name skips them
    // whatever their number.
    const qsizetype first = printed.indexOf(QStringLiteral("Все аварии"));
    ASSERT_GE(first, 0) << printed.join(u'|').toStdString();
    // Nine texts are two rows of four, in the order name, Vsu, Vru, Dlit, and then the caption of
    // the normal-mode line. The volume after that caption is not compared here.
    EXPECT_EQ(printed.mid(first, 9), QStringList({"Все аварии", "    1.2346", "-", "01:00:00", "Добавленный объем", "-",
                                                  "-", "-", "Объем в штатном режиме :"}));
}

} // namespace
} // namespace qm::viewer::test
