// The chromatograph data table (TQSH23) over Mgraf23 as the controller's hourly and
// 5-minute views filled it from houp23 and mgnv23 rows that the adapter's
// controller decoders stored: the title by kind and language, the period, address
// and name, the unit captions by the pipe's [qor] keys, the date cell and the twenty
// values with three decimals, captions that fit in every language, and the printed
// landscape page.
#include "common/config/ombrelkeys.h"
#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "viewer/core/pipeselection.h"
#include "viewer/forms/chromdataform.h"
#include "viewer/forms/tests/listformsupport.h"
#include "viewer/views/tests/chromsupport.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Feeds analyses through the controller's decoders and views into Mgraf23 and checks the table
// form made from it. The fixture writes the pipe's unit keys and reads them into the viewer
// context, stores records and runs a view; layOut then turns the rows into pages whose text runs
// the tests search. Language, data kind and units all reach the form through the shared viewer
// state, so a test sets them before the layout. The name is longer than the form prints: the
// address line is expected to hold its first 17 characters.
const QString kLongName = QStringLiteral("Хроматограф ГРС Северная");

// An analysis with every printed value given, the heat values in MJ/m3.
ChromValues analysis(double methane)
{
    // The pairs are a PV number and its value. PV5 to PV7 are not given, and the row test expects
    // them to print as 0.000.
    ChromValues values =
        composition({{1, 0.12345}, {2, 1.5}, {3, 0.2}, {4, 0.25}, {8, 1.2}, {9, methane}, {10, 0.5}, {11, 3.1}});
    // PV numbers count from 1 and the array from 0, so PV12 goes to values[11].
    for (const auto &[pv, value] : {std::pair{12, 38.1234},
                                    {13, 0.7251},
                                    {14, 50.5},
                                    {15, 0.9978},
                                    {16, 99.98},
                                    {17, 45.0},
                                    {18, 3500.25},
                                    {19, 34.5},
                                    {20, 0.6021}})
        values[std::size_t(pv - 1)] = value;
    return values;
}

// Adds to the chromatograph fixture what the form needs: units read from the settings, rows made
// by a view, and a layout that checks each text for clipping.
class ViewerChromDataReport : public ViewerChrom {
  protected:
    void SetUp() override
    {
        qm::test::application();
        ViewerChrom::SetUp();
        // Set before any form is laid out, as the address line prints it.
        views->state.context.CurComputerName = kLongName;
        useUnits("");
    }

    // The pipe's [qor6] keys as the selection reads them.
    void useUnits(const QByteArray &keys)
    {
        // The keys go into the section of the controller under test, and the next statement reads
        // them back into the context. A different unit therefore takes the same way as in a real
        // selection instead of being set by hand.
        writeOmbrel("[qor6]\ntype=Pelmark\n" + keys + "[qor7]\ntype=Pelmark\n");
        readQorOptions(ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Viewer).qor(kController), 1,
                       views->state.context);
    }

    // Two hours of 3 April through the hourly view.
    void showHours()
    {
        // Two records that follow each other, 10:00 to 11:00 and 11:00 to 12:00, differing in
        // methane.
        store('H', totalsRecord(at(4, 3, 10), at(4, 3, 11), 0, analysis(93.5)) +
                       totalsRecord(at(4, 3, 11), at(4, 3, 12), 0, analysis(93.25)));
        ASSERT_EQ(show(routine::hour23).rows.size(), 2);
    }

    void setLanguage(UiLanguage language)
    {
        // Both are changed together, since the captions come from the texts and the form also
        // depends on the language.
        views->state.Language = language;
        views->state.texts = InitLanguageTexts(language);
    }

    // The form over Mgraf23, laid out; no text of it is clipped. The table is
    // closed again, so that the next view can make it anew.
    report::Document layOut(ChromDataForm &form)
    {
        // A view makes Mgraf23 anew, so the table is open just for the layout; the rows are
        // released before it closes, and the returned document is read afterwards.
        tables::Table mgraf = views->databases.work.open(QStringLiteral("Mgraf23"));
        form.form().rows = report::tableRows(mgraf);
        report::Document document = report::layOut({&form.form()});
        form.form().rows.reset();
        for (const report::Page &page : document.pages)
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << "page " << page.number << ": " << run.text.toStdString();
        return document;
    }

    static qsizetype runsOf(const report::Page &page, const QString &text)
    {
        // Compares the whole run, so a caption is not counted when it is merely part of a longer
        // text.
        return std::count_if(page.texts.begin(), page.texts.end(),
                             [&](const report::TextRun &run) { return run.text == text; });
    }
};

TEST_F(ViewerChromDataReport, TitleByKindAndLanguageWithPeriodAddressAndName)
{
    // One filling serves all the cases, as the title depends on the data kind and language in the
    // state and not on the view that made the rows.
    showHours();
    // An empty period marks a case where the title alone is checked. The English cases expect
    // Russian wording around the translated first word.
    const struct {
        char kind;
        UiLanguage language;
        QString title, period, address;
    } cases[] = {
        {'H', UiLanguage::Russian, u"Почасовые данные хроматографа"_qs,
         u"За период с 01.04.2025 10:00:00 по 01.05.2025 10:00:00"_qs, u"Адрес 6 \"Хроматограф ГРС С\""_qs},
        {'M', UiLanguage::Russian, u"Мгновенные данные хроматографа"_qs, {}, {}},
        {'D', UiLanguage::Russian, u"Суточные данные хроматографа"_qs, {}, {}},
        {'H', UiLanguage::Ukrainian, u"Годиннi дані від хроматографа"_qs,
         u"За період з 01.04.2025 10:00:00 по 01.05.2025 10:00:00"_qs, u"Адреса 6 \"Хроматограф ГРС С\""_qs},
        {'M', UiLanguage::English, u"Instant данные хроматографа"_qs,
         u"За период с 01.04.2025 10:00:00 по 01.05.2025 10:00:00"_qs, u"Адрес 6 \"Хроматограф ГРС С\""_qs},
        {'D', UiLanguage::English, u"Daily данные хроматографа"_qs, {}, {}},
    };
    ChromDataForm form(views->state);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(int(c.language)));
        setLanguage(c.language);
        views->state.view.CurDataKind = c.kind;
        const report::Document document = layOut(form);
        ASSERT_EQ(document.pages.size(), 1u);
        const QStringList lines = document.pages[0].lines();
        // value() gives an empty string for a missing line, so a short page fails the comparison
        // instead of reading past the list.
        EXPECT_EQ(lines.value(0), c.title);
        if (!c.period.isEmpty()) {
            EXPECT_EQ(lines.value(1), c.period);
            EXPECT_EQ(lines.value(2), c.address);
        }
    }
}

TEST_F(ViewerChromDataReport, CaptionsCarryThePipesUnitsAndFitInEveryLanguage)
{
    // Without keys the captions are molar percent and MJ/m3; with both keys at 1 they are volume
    // percent and kcal/m3.
    const struct {
        QByteArray keys;
        QString composition, calorific;
    } units[] = {
        {"", u"МД%"_qs, u"МДж/м3"_qs},
        {"cnc_chrom=1\ntpl_chrom=1\n", u"% об."_qs, u"ккал/м3"_qs},
    };
    const struct {
        UiLanguage language;
        QStringList captions;
    } languages[] = {
        {UiLanguage::Russian, {"Время", "высшие", "Уд.тепл.", "высшая", "низшая", "Плотн.", "сжим.", "печи", "газа"}},
        {UiLanguage::Ukrainian,
         {"Час", "вищі", "Пит.тепл.", "вища", "нижча", "Густ.", "стис.", "печі", "газу", "Відн."}},
        {UiLanguage::English, {"Время", "высшие", "Уд.тепл.", "Индекс", "Сумма", "всех", "Давл.", "Отн.", "плотн."}},
    };
    for (const auto &unit : units) {
        // The units are read before the view runs and the form is built. The second pass stores
        // the same two hours again, and showHours still expects two rows.
        useUnits(unit.keys);
        showHours();
        ChromDataForm form(views->state);
        for (const auto &language : languages) {
            SCOPED_TRACE(unit.composition.toStdString() + " " + std::to_string(int(language.language)));
            setLanguage(language.language);
            views->state.view.CurDataKind = 'H';
            const report::Document document = layOut(form);
            ASSERT_EQ(document.pages.size(), 1u);
            const report::Page &page = document.pages[0];
            // The composition unit stands in twelve places and the calorific unit in three, so a
            // column that missed the change of units would alter the count.
            EXPECT_EQ(runsOf(page, unit.composition), 12);
            EXPECT_EQ(runsOf(page, unit.calorific), 3);
            // At least one run is asked for, because a word of a caption broken over lines may
            // occur under several columns.
            for (const QString &caption : language.captions)
                EXPECT_GE(runsOf(page, caption), 1) << caption.toStdString();
            // These captions stay the same in all three languages.
            for (const char *fixed : {"Дата", "Гексан ", "C3H8", "C4H10", "C5H12", "нео", "СН4", "С2H6", "Воббе", "°С"})
                EXPECT_GE(runsOf(page, QString::fromUtf8(fixed)), 1) << fixed;
        }
    }
}

TEST_F(ViewerChromDataReport, RowsPrintTheDateCellAndTwentyValuesWithThreeDecimals)
{
    // A day of 5-minute analyses, the heat values in kcal/m3 (four digits before the point).
    useUnits("tpl_chrom=1\n");
    QByteArray packet;
    // The analyses are 300 seconds apart, at 10:00, 10:05 and 10:10, with methane 93.5, 94.5 and
    // 95.5.
    for (int i = 0; i < 3; ++i)
        packet += analysisRecord(at(4, 5, 10).addSecs(i * 300), 0, 0, analysis(93.5 + i));
    store('M', packet);
    // The 5-minute view shows a single day, so the day of the stored records is selected first.
    views->state.view.SelDay = 5;
    ASSERT_EQ(show(routine::mgnov23).rows.size(), 3);
    {
        // The decoders store every value of a record, so a row without values is
        // written by hand: its blank cells print as numbers too.
        tables::Table mgraf = views->databases.work.open(QStringLiteral("Mgraf23"));
        // Only the date is set, which leaves the twenty value cells blank. The block closes the
        // table before layOut opens it again.
        mgraf.append();
        mgraf.field("Dat").setDateTime(at(4, 5, 10, 15));
        mgraf.post();
    }
    views->state.view.CurDataKind = 'M';
    ChromDataForm form(views->state);
    const report::Document document = layOut(form);
    ASSERT_EQ(document.pages.size(), 1u);
    // Keeps the lines that begin with a date; the title, period and captions begin with words.
    const QStringList rows =
        document.pages[0].lines().filter(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d ")));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3], u"05.04.25 10:15:00"_qs + QStringLiteral(" 0.000").repeated(20));
    // 0.12345 prints as 0.123, the three zeros are PV5 to PV7, and 1.200 and 93.500 are PV8 and
    // PV9.
    EXPECT_TRUE(rows[0].startsWith(u"05.04.25 10:00:00 0.123 1.500 0.200 0.250 0.000 0.000 0.000 1.200 93.500 "_qs))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[2].startsWith(u"05.04.25 10:10:00 "_qs)) << rows[2].toStdString();
    // Both ends are anchored and exactly twenty numbers are asked for, so a cell left empty makes
    // the row fail. A minus sign is allowed.
    const QRegularExpression twentyValues(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d( -?\\d+\\.\\d{3}){20}$"));
    for (const QString &row : rows)
        EXPECT_TRUE(twentyValues.match(row).hasMatch()) << "no cell empty: " << row.toStdString();
}

TEST_F(ViewerChromDataReport, PrintsALandscapePageIntoThePrintFolder)
{
    showHours();
    views->state.view.CurDataKind = 'H';
    ChromDataForm form(views->state);
    // Stays open here until the print is done, since the form takes its rows from it while
    // printing.
    tables::Table table = views->databases.work.open(QStringLiteral("Mgraf23"));
    form.form().rows = report::tableRows(table);
    const PrintedPdf printed = printDirect({&form.form()});
    ASSERT_EQ(printed.sizes.size(), 1);
    EXPECT_GT(printed.sizes[0].width(), printed.sizes[0].height());
    EXPECT_TRUE(printedAnywhere(printed.pages, u"Почасовые данные хроматографа"_qs));
    // The start of the first stored hour, so the page carries data and not just its heading.
    EXPECT_TRUE(printedAnywhere(printed.pages, u"03.04.25 10:00:00"_qs));
}

} // namespace
} // namespace qm::viewer::test
