// The object and node forms on the display list over work tables of their kinds:
// the day subtotals of hourly data only, the comparison's captions, units, values
// and totals as the comparison items leave them, the node lines' red means, and the
// prepared lines in a fixed-pitch face with their tabs as blanks; each printed into
// the print folder and read back from its PDF.
#include "platform/report/layout.h"
#include "platform/ui/fonts.h"
#include "viewer/forms/objectforms.h"
#include "viewer/forms/tests/listformsupport.h"

namespace qm::viewer::test {
namespace {

// Each test puts a few rows into a work table, fills the shared state with the texts and totals a
// form prints, and checks what comes out in two ways. Laying out gives a document whose text runs
// can be compared exactly, with font and colour; printing gives a PDF that is read back as text.
// The forms are made once per test and laid out again after the state changes, so they have to
// read the data kind, the quantity and the language at layout time and not keep them from
// construction.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, 0));
}

class ObjectReportForms : public ListFormTest {
  protected:
    // The form alone over the table: its pages, laid out without clipping.
    report::Document layOutOver(ObjectFormBase &form, tables::Table &table)
    {
        // The rows are taken from the table anew at each call, so one form can be laid out
        // repeatedly and then printed within a test. They stay assigned after the call, which the
        // fixed-pitch test relies on when it prints without setting them again.
        form.form().rows = report::tableRows(table);
        return layOut({&form.form()});
    }
    static QStringList linesOf(const report::Document &document)
    {
        // Lines are gathered page by page in document order, so first() is the top of the first
        // page and last() the bottom of the last one.
        QStringList lines;
        for (const report::Page &page : document.pages)
            lines += page.lines();
        return lines;
    }
    // The text runs of the page that read `text`.
    static std::vector<report::TextRun> runsReading(const report::Document &document, const QString &text)
    {
        // A run counts when its whole text matches after trimming. Padding such as "  12.500" does
        // not matter, but a part of a longer number is no match: "0.500" does not find "10.500".
        // The counts in the tests depend on this. The runs are copied, so the result stays valid
        // when the document passed in was a temporary.
        std::vector<report::TextRun> runs;
        for (const report::Page &page : document.pages)
            for (const report::TextRun &run : page.texts)
                if (run.text.trimmed() == text)
                    runs.push_back(run);
        return runs;
    }
    PrintedPdf printed(ObjectFormBase &form, tables::Table &table)
    {
        form.form().rows = report::tableRows(table);
        return printDirect({&form.form()});
    }
};

TEST_F(ObjectReportForms, ObjectVolumesHaveDaySubtotalsForHourlyDataOnly)
{
    // Two days with two hours each: 1.25 + 2.5 = 3.75 for the first, 4.0 + 0.25 = 4.25 for the
    // second, 8.0 together. No subtotal equals a row's value, so each expected text can come from
    // one place.
    tables::Table sgraf = workTable('g', {{{"Dat", at(1, 9)}, {"Rasx", 1.25}, {"Stroka", "01.06"}},
                                          {{"Dat", at(1, 10)}, {"Rasx", 2.5}, {"Stroka", "01.06"}},
                                          {{"Dat", at(2, 9)}, {"Rasx", 4.0}, {"Stroka", "02.06"}},
                                          {{"Dat", at(2, 10)}, {"Rasx", 0.25}, {"Stroka", "02.06"}}});
    state.reports.ObjectReportTitle = QStringLiteral("Объект Север: часовые данные");
    // Set by hand to the sum of the four rows, so the grand total agrees with the table below it.
    state.reports.ReportVolTotal = 8.0;
    const QString dayCaption = state.texts.TxtTotal + u' ' + state.texts.TxtForDay;
    ObjectVolumesForm form(state);

    // The table stays the same for both kinds; the letter alone decides whether the subtotals
    // appear.
    state.view.CurDataKind = 'd';
    report::Document document = layOutOver(form, sgraf);
    EXPECT_TRUE(runsReading(document, dayCaption).empty());
    EXPECT_EQ(runsReading(document, QStringLiteral("8.000")).size(), 1u) << "the grand total";
    EXPECT_EQ(runsReading(document, QStringLiteral("2.500")).size(), 1u) << "a row in thousands";

    state.view.CurDataKind = 'r';
    document = layOutOver(form, sgraf);
    EXPECT_EQ(runsReading(document, dayCaption).size(), 2u);
    // The subtotals print with two decimals, while the row and the grand total above have three.
    EXPECT_EQ(runsReading(document, QStringLiteral("3.75")).size(), 1u) << "the first day's subtotal";
    EXPECT_EQ(runsReading(document, QStringLiteral("4.25")).size(), 1u) << "the second day's subtotal";
    EXPECT_EQ(linesOf(document).first(), state.reports.ObjectReportTitle);

    // CurDataKind is still 'r' here, so the PDF holds the hourly variant.
    const PrintedPdf pdf = printed(form, sgraf);
    ASSERT_EQ(pdf.pages.size(), 1);
    for (const char *text : {"Объект Север: часовые данные", "01.06.2025 10:00", "2.500", "8.000"})
        EXPECT_TRUE(printedAnywhere(pdf.pages, QString::fromUtf8(text))) << text;
}

TEST_F(ObjectReportForms, AComparisonPrintsWhatTheComparisonItemsLeft)
{
    // The differences follow from this one row: 10.5 - 4.25 = 6.25 for the volume and 12.0 - 11.5
    // = 0.5 for the temperature.
    tables::Table sgraf =
        workTable('g', {{{"Dat", at(1, 9)}, {"Rasx", 10.5}, {"Rasx_1", 4.25}, {"Temp", 12.0}, {"Temp_1", 11.5}}});
    state.compare.CompareCaption = QStringLiteral("Сравнение объемов за июнь");
    state.context.CurPipeName = QStringLiteral("Нитка Север");
    state.compare.SecondNodeName = QStringLiteral("Нитка Юг");
    state.context.MassOrVolUnitK = QStringLiteral("тыс.м3");
    state.context.TempUnitText = QStringLiteral("°C");
    // The totals repeat the single row's values, so a volume difference of 6.250 has to turn up
    // twice, once in the row and once in the summary.
    state.reports.ObjVolTotal = 10.5;
    state.compare.CompareTotal2 = 4.25;
    state.compare.CompareDiffTotal = 6.25;
    ObjectComparisonForm form(state);

    state.view.GraphQuantity = 'r';
    report::Document document = layOutOver(form, sgraf);
    QStringList lines = linesOf(document);
    EXPECT_EQ(lines.first(), state.compare.CompareCaption);
    for (const QString &text : {QStringLiteral("Нитка Север"), QStringLiteral("Нитка Юг"), QStringLiteral("Разность"),
                                QStringLiteral("6.250"), QStringLiteral("10.500"), QStringLiteral("4.250")})
        EXPECT_GE(runsReading(document, text).size(), 1u) << text.toStdString();
    // Three units go with three headings: the first pipe, the second pipe and the difference.
    EXPECT_EQ(runsReading(document, QStringLiteral("тыс.м3")).size(), 3u);
    EXPECT_EQ(runsReading(document, QStringLiteral("6.250")).size(), 2u) << "the row's and the totals' difference";

    // The same form changes from volume to temperature, units included. The volume totals remain
    // in the state, so the checks below also prove that they are not printed for a temperature.
    state.view.GraphQuantity = 't';
    document = layOutOver(form, sgraf);
    EXPECT_EQ(runsReading(document, QStringLiteral("°C")).size(), 3u);
    EXPECT_EQ(runsReading(document, QStringLiteral("0.500")).size(), 1u);
    const report::Page &page = document.pages.front();
    // If a summary followed the row, the last line would no longer hold the row's difference,
    // 0.500.
    const QStringList last = page.lines();
    EXPECT_TRUE(last.last().contains(QStringLiteral("0.500"))) << "the summary prints nothing after the row";
    EXPECT_TRUE(runsReading(document, QStringLiteral("10.500")).empty());

    const PrintedPdf pdf = printed(form, sgraf);
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_TRUE(printedAnywhere(pdf.pages, QStringLiteral("Сравнение объемов за июнь")));
}

// A pipe without a row that day has blank values: "-" is printed, never 0, and the
// total names it.
TEST_F(ObjectReportForms, TheNodeLinesPrintAMeanOutsideItsLimitsInRedAndNoValueForAPipeWithoutADay)
{
    // The first row has two flags set, yet just its pressure is expected in red below. The second
    // row leaves out volume, pressure, temperature and pressure drop altogether, so these fields
    // are blank rather than zero.
    tables::Table botch = workTable('p', {{{"N_QorNit", 21},
                                           {"Name_Nit", "Нитка 1"},
                                           {"Rasx", 12.5},
                                           {"Davl", 3.25},
                                           {"Temp", 7.5},
                                           {"Perep", 40.0},
                                           {"Rc", true},
                                           {"Dc", true},
                                           {"Tc", false},
                                           {"Pc", false},
                                           {"Av", "A"},
                                           {"Vm", " "}},
                                          {{"N_QorNit", 30001},
                                           {"Name_Nit", "Звонок"},
                                           {"Rc", false},
                                           {"Dc", false},
                                           {"Tc", false},
                                           {"Pc", false},
                                           {"Av", " "},
                                           {"Vm", " "}}});
    NodeInformationForm form(state);
    // The third text is the bare list of pipes; the form itself puts "нет данных: " before it.
    form.setTexts(QStringLiteral("ИНФОРМАЦИЯ ПО УЗЛУ за 01 июня 2025 года"), QStringLiteral("  12.500"),
                  QStringLiteral("30001 Звонок"));
    const report::Document document = layOutOver(form, botch);
    EXPECT_EQ(runsReading(document, QStringLiteral("-")).size(), 4u) << "volume, dP, pressure, temperature";
    // Volumes print with four decimals, so a blank taken for zero would show as "0.0000".
    EXPECT_TRUE(runsReading(document, QStringLiteral("0.0000")).empty());
    EXPECT_EQ(runsReading(document, QStringLiteral("нет данных: 30001 Звонок")).size(), 1u);

    // Each text uses its column's own number of decimals, which makes it unique on the page: the
    // volume is "12.5000", while the total reads "12.500" and is not counted with it.
    const struct {
        const char *text;
        QColor colour;
    } cells[] = {{"3.25", Qt::red}, {"7.50", Qt::black}, {"40.0", Qt::black}, {"12.5000", Qt::black}};
    for (const auto &cell : cells) {
        const std::vector<report::TextRun> runs = runsReading(document, QLatin1String(cell.text));
        // Stops the test unless there is exactly one run, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(runs.size(), 1u) << cell.text;
        EXPECT_EQ(runs.front().colour, cell.colour) << cell.text;
    }
    const QStringList lines = linesOf(document);
    EXPECT_EQ(lines.first(), QStringLiteral("ИНФОРМАЦИЯ ПО УЗЛУ за 01 июня 2025 года"));
    // Guards the index size() - 2 in the next check.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("Итого по узлу :"))) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("нет данных: 30001 Звонок")) << "under the total";

    // The form already exists when the language changes, so its captions have to be looked up at
    // layout. The PDF further down is printed in English too, though "Перепад" is still expected
    // in Russian.
    setLanguage(UiLanguage::English);
    EXPECT_GE(runsReading(layOutOver(form, botch), QStringLiteral("Pipe name")).size(), 1u);

    const PrintedPdf pdf = printed(form, botch);
    ASSERT_EQ(pdf.pages.size(), 1);
    for (const char *text : {"Common :", "12.500", "Нитка 1", "Перепад"})
        EXPECT_TRUE(printedAnywhere(pdf.pages, QString::fromUtf8(text))) << text;
}

TEST_F(ObjectReportForms, PreparedLinesPrintInAFixedPitchFaceWithTabsAsBlanks)
{
    // One tab stands between two words and one at the end of a line; each has to become a single
    // blank, the last one included.
    tables::Table lines = workTable('s', {{{"Stroka", "Север\tЮг"}}, {{"Stroka", "Запад\t"}}});
    ObjectLinesForm form(state);
    form.setTitleLines(QStringLiteral("Данные об объемах"), QStringLiteral("N\tВыч"));
    const report::Document document = layOutOver(form, lines);

    const QStringList expected{QStringLiteral("Данные об объемах"), QStringLiteral("N Выч"), QStringLiteral("Север Юг"),
                               QStringLiteral("Запад ")};
    // Run texts are compared untrimmed and in order, because runsReading would drop the trailing
    // blank of "Запад ".
    QStringList texts;
    for (const report::TextRun &run : document.pages.front().texts) {
        texts.append(run.text);
        EXPECT_EQ(ui::fontFamily(run.font.face), QStringLiteral("Liberation Mono"));
    }
    EXPECT_EQ(texts, expected);

    QTemporaryDir printDir;
    // The variable has to be set before the job prints. The result is kept in a bool and the
    // variable removed before the assertion, so a failed print cannot leave it set for later
    // tests.
    qputenv("QUELMAR_PRINT_DIR", printDir.path().toLocal8Bit());
    report::CompositeReport job([&] { return QList<report::Form *>{&form.form()}; });
    const bool printedDirect = job.printDirect();
    qunsetenv("QUELMAR_PRINT_DIR");
    ASSERT_TRUE(printedDirect);
    // The folder is new and holds nothing but this print, so its first file is the PDF. The path
    // is needed here because the fonts are read from the file as well as the text.
    const QString pdf = QDir(printDir.path()).filePath(QDir(printDir.path()).entryList(QDir::Files).value(0));
    EXPECT_TRUE(printedAnywhere(qm::test::pdfPages(pdf), QStringLiteral("Север Юг")));
    QStringList fonts;
    for (const qm::test::PdfFont &font : qm::test::pdfFonts(pdf))
        fonts.append(font.name);
    // Comparing the whole list also fails when a second font gets into the PDF. The name there is
    // written without the blank of the family name checked above.
    EXPECT_EQ(fonts, QStringList{QStringLiteral("LiberationMono")});
}

} // namespace
} // namespace qm::viewer::test
