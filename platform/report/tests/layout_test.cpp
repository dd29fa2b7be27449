/*
 * Lays out single forms, and in one test a pair, and compares the pages with what should stand on
 * them. Most tests build a list with makeList() and numberedRows(), change an option, a band or a
 * hook, and read the pages back as lines of text; others look at the boxes, rules and frames
 * directly. Rows come from memory except in the last test, which reads them from a table and a
 * query. Hooks capture local variables by reference, so these have to live until the layout is
 * done.
 */
#include "platform/report/layout.h"
#include "platform/report/measure.h"
#include "platform/report/tests/support.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::report::test {
namespace {

class ReportLayout : public ReportTest {
  protected:
    // Every call runs the layout again, hooks included. Texts standing side by side come back as
    // one line, which is why a row reads "row 1 5" once a second field is added.
    static std::vector<QStringList> pagesOf(Form &form)
    {
        std::vector<QStringList> pages;
        for (const Page &page : layOut({&form}).pages)
            pages.push_back(page.lines());
        return pages;
    }
};

// Sixty rows fill three pages in all four cases: 23 + 24 + 13 when the first page has its header,
// 24 + 24 + 12 when it has not. The header option bears on the first page only, the footer option
// on the last.
TEST_F(ReportLayout, PageHeaderAndFooterOptionsOverAThreePageRun)
{
    const struct {
        bool firstPageHeader;
        bool lastPageFooter;
        int firstPageRows; // the page header takes a row's room
    } cases[] = {{true, true, 23}, {true, false, 23}, {false, true, 24}, {false, false, 24}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "first-page header " << c.firstPageHeader << ", last-page footer "
                                        << c.lastPageFooter);
        Form form(QStringLiteral("List"));
        makeList(form, numberedRows(60));
        form.page.firstPageHeader = c.firstPageHeader;
        form.page.lastPageFooter = c.lastPageFooter;
        const std::vector<QStringList> pages = pagesOf(form);
        ASSERT_EQ(pages.size(), 3u);
        for (size_t i = 0; i < pages.size(); ++i) {
            const QStringList &page = pages[i];
            const bool header = i > 0 || c.firstPageHeader;
            const bool footer = i < 2 || c.lastPageFooter;
            EXPECT_EQ(page.contains(QStringLiteral("PH")), header) << i;
            EXPECT_EQ(page.contains(QStringLiteral("PF page %1").arg(i + 1)), footer) << i;
            EXPECT_EQ(page.count(QStringLiteral("COLS")), 1) << i;
            EXPECT_EQ(page.contains(QStringLiteral("TITLE List")), i == 0) << i;
            EXPECT_EQ(page.contains(QStringLiteral("SUM 1830.00")), i == 2) << i;
            // The page header above the column header, which heads the rows.
            EXPECT_EQ(page.indexOf(QStringLiteral("COLS")), header ? (i == 0 ? 2 : 1) : (i == 0 ? 1 : 0)) << i;
        }
        EXPECT_EQ(pages[0].filter(QStringLiteral("row ")).size(), c.firstPageRows);
        EXPECT_EQ(pages[1].filter(QStringLiteral("row ")).size(), 24);
        // Rows go on without a gap or a repeat: page 2 starts with row 24 or row 25.
        EXPECT_EQ(pages[1].filter(QStringLiteral("row ")).first(), QStringLiteral("row %1").arg(c.firstPageRows + 1));
    }
}

// A group is a run of neighbouring rows with the same value. In 0, 0, 1, 1, 0 the last 0 therefore
// opens a third group instead of joining the first.
TEST_F(ReportLayout, GroupsHeadAndCloseEachRunOfAValueOnce)
{
    const struct {
        QVariantList values;
        QStringList expected; // group headers, rows and group footers in order
        int pages;
    } cases[] = {
        {{0, 0, 1, 1, 0}, {"G 0", "row 1", "row 2", "END", "G 1", "row 3", "row 4", "END", "G 0", "row 5", "END"}, 1},
        {QVariantList(30, 7), {}, 2}, // one group over a page break is not headed again
    };
    for (const auto &c : cases) {
        Form form(QStringLiteral("Groups"));
        makeList(form, numberedRows(c.values));
        Band &header = form.add(BandKind::GroupHeader, QStringLiteral("Group"), 10);
        header.groupField = QStringLiteral("value"); // found without case
        // Ties the header to the band that closes its groups, by the name that band is given
        // below.
        header.footer = QStringLiteral("GroupEnd");
        header.add(label(QStringLiteral("G")));
        header.add(data(QStringLiteral("Value"), 20));
        form.add(BandKind::GroupFooter, QStringLiteral("GroupEnd"), 10).add(label(QStringLiteral("END")));
        const std::vector<QStringList> pages = pagesOf(form);
        ASSERT_EQ(int(pages.size()), c.pages);
        QStringList all;
        for (const QStringList &page : pages)
            all += page;
        // An empty expectation marks the long group, where counts replace the full list: one
        // header and one footer for 30 rows, with the footer on the second page.
        if (!c.expected.isEmpty())
            EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^(G |row |END)"))), c.expected);
        else {
            EXPECT_EQ(all.count(QStringLiteral("G 7")), 1);
            EXPECT_EQ(all.count(QStringLiteral("END")), 1);
            EXPECT_TRUE(pages[1].contains(QStringLiteral("END")));
        }
    }
}

// The second page repeats the page header and column header although only the summary follows. Its
// sum covers the rows of the page before: 24 * 25 / 2 = 300.
TEST_F(ReportLayout, TitleAndSummaryOnceAndASummaryThatDoesNotFitMovesOn)
{
    Form form(QStringLiteral("Full"));
    makeList(form, numberedRows(24)); // fills the first page exactly without its header
    form.page.firstPageHeader = false;
    const std::vector<QStringList> pages = pagesOf(form);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].filter(QStringLiteral("row ")).size(), 24);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("SUM 300.00")));
    EXPECT_EQ(pages[1], (QStringList{"PH", "COLS", "SUM 300.00", "PF page 2"}));
}

TEST_F(ReportLayout, HooksSuppressSwitchOffTellAndRewrite)
{
    Form form(QStringLiteral("Hooks"));
    makeList(form, numberedRows({5, -2, 3, 4, 6, 7}));
    Band &detail = form.band(QStringLiteral("Detail"));
    detail.add(data(QStringLiteral("Value"), 40));
    int instance = 0;
    // Runs once per row while the band is enabled. Rows 1, 2 and 4 print, row 3 is refused by the
    // return value, and row 5 switches the band off, which already holds for row 5 itself although
    // the hook returns true. Row 6 is no longer asked about.
    detail.beforePrint = [&](Band &band) {
        ++instance;
        if (instance == 5)
            band.enabled = false; // no detail from here on
        return instance != 3;     // the third row alone is left out
    };
    std::vector<bool> told;
    detail.afterPrint = [&](Band &, bool printed) { told.push_back(printed); };
    // The text is passed by reference and can be replaced before it is placed. Once cleared it
    // drops out of the line, so the row with -2 reads just "row 2".
    detail.control(QStringLiteral("Value")).onPrint = [](Control &, QString &text) {
        if (text.startsWith(QLatin1Char('-')))
            text.clear();
    };
    const std::vector<QStringList> pages = pagesOf(form);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].filter(QStringLiteral("row ")), (QStringList{"row 1 5", "row 2", "row 4 4"}));
    // Five entries for six rows: afterPrint also hears of rows that were held back, with false,
    // but not of row 6, which came after the band was switched off.
    EXPECT_EQ(told, (std::vector<bool>{true, true, false, true, false}));
    // Every row counts in the sum, printed or not.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SUM 23.00")));
}

TEST_F(ReportLayout, SumAddsBlankAsZeroAndRunsOnOverPages)
{
    QVariantList values;
    for (int i = 0; i < 50; ++i)
        values.append(i == 10 ? QVariant() : QVariant(0.5));
    Form form(QStringLiteral("Sums"));
    makeList(form, numberedRows(values));
    // A copy of the summary's control, moved right so that it stands behind the page number. In
    // the page footer it shows the sum as it is when that page closes.
    Control running = form.control(QStringLiteral("Sum"));
    running.left = 60;
    form.band(QStringLiteral("PageFooter")).add(running);
    const std::vector<QStringList> pages = pagesOf(form);
    ASSERT_EQ(pages.size(), 3u);
    // Running through the job: 23 rows, then 47 (one blank), then 49.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PF page 1 11.00"))) << pages[0].join('|').toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("PF page 2 23.00"))) << pages[1].join('|').toStdString();
    EXPECT_TRUE(pages[2].contains(QStringLiteral("SUM 24.50"))) << pages[2].join('|').toStdString();
}

TEST_F(ReportLayout, AFormWithoutRowsPrintsOnlyWhenPrintIfEmpty)
{
    for (const bool printIfEmpty : {true, false}) {
        Form form(QStringLiteral("Empty"));
        makeList(form, numberedRows(0));
        form.page.printIfEmpty = printIfEmpty;
        const std::vector<QStringList> pages = pagesOf(form);
        // The empty form still prints all its bands but the detail, with a sum of 0.00. Without
        // the option there is no page at all, not a blank one.
        if (printIfEmpty)
            EXPECT_EQ(pages, (std::vector<QStringList>{{"PH", "TITLE Empty", "COLS", "SUM 0.00", "PF page 1"}}));
        else
            EXPECT_TRUE(pages.empty());
    }
    // Without a data set every band prints once.
    Form once(QStringLiteral("Once"));
    makeList(once, nullptr);
    // Takes the last control off the detail band, so that the line it prints is just "row".
    once.band(QStringLiteral("Detail")).controls.pop_back();
    EXPECT_EQ(pagesOf(once), (std::vector<QStringList>{{"PH", "TITLE Once", "COLS", "row", "SUM 0.00", "PF page 1"}}));
}

TEST_F(ReportLayout, ASecondRunStartsFromFreshState)
{
    Form form(QStringLiteral("Again"));
    makeList(form, numberedRows(30));
    int printedRows = 0;
    // Puts back what a run changes. Without the reset the counter would be past 25 in the second
    // run, the test for 25 below would never hold, and the band would not be switched off at the
    // same row.
    form.onRunStart = [&](Form &f) {
        printedRows = 0;
        f.band(QStringLiteral("Detail")).enabled = true;
    };
    std::vector<int> pagesStarted;
    form.onPageStart = [&](Form &, int page) { pagesStarted.push_back(page); };
    // The 25th row switches the band off, so 24 rows print: 23 on the first page and row 24 alone
    // on the second.
    form.band(QStringLiteral("Detail")).beforePrint = [&](Band &band) {
        if (++printedRows == 25)
            band.enabled = false;
        return true;
    };
    const std::vector<QStringList> first = pagesOf(form);
    const std::vector<QStringList> second = pagesOf(form);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[1].filter(QStringLiteral("row ")), QStringList{"row 24"});
    // Page numbers start from 1 again in the second run.
    EXPECT_EQ(pagesStarted, (std::vector<int>{1, 2, 1, 2}));
}

// A form that takes something from a form before it in the job hears of the job
// first: every form of the job hears the start before the first one runs.
TEST_F(ReportLayout, EveryFormHearsTheJobStartBeforeAnyRuns)
{
    Form first(QStringLiteral("First"));
    makeList(first, numberedRows(1));
    Form second(QStringLiteral("Second"));
    makeList(second, numberedRows(1));
    QStringList heard;
    for (Form *form : {&first, &second}) {
        form->onJobStart = [&](Form &f) { heard.append(f.name + QStringLiteral(" job")); };
        form->onRunStart = [&](Form &f) { heard.append(f.name + QStringLiteral(" run")); };
    }
    layOut({&first, &second});
    // Going form by form would give First job, First run, Second job, Second run instead.
    EXPECT_EQ(heard, (QStringList{"First job", "Second job", "First run", "Second run"}));
}

TEST_F(ReportLayout, ControlsClipAlignAndDrawRules)
{
    Form form(QStringLiteral("Controls"));
    // The form has no data set, so this band prints once, at the top left corner inside margins of
    // 10 mm. Positions on the page are therefore those in the band plus 10.
    Band &band = form.add(BandKind::Detail, QStringLiteral("Detail"), 20);
    Control narrow = label(QStringLiteral("ДОБОВI ВИМIРЮВАЛЬНI ДАНI"));
    // Far too narrow for the text: the box keeps this width, the text is marked as clipped, and
    // the frame follows the box, not the text.
    narrow.width = 10;
    narrow.frame = true;
    band.add(narrow);
    Control centred = label(QStringLiteral("centred"));
    centred.align = Align::Centre;
    band.add(centred);
    band.add(horizontalRule(5, 15, 100, 2));
    const Document document = layOut({&form});
    ASSERT_EQ(document.pages.size(), 1u);
    const Page &page = document.pages[0];
    ASSERT_EQ(page.texts.size(), 2u);
    EXPECT_TRUE(page.texts[0].clipped);
    EXPECT_EQ(page.texts[0].box, QRectF(10, 10, 10, page.texts[0].box.height()));
    EXPECT_FALSE(page.texts[1].clipped);
    EXPECT_EQ(page.texts[1].box.left(), 10);
    EXPECT_EQ(page.texts[1].box.width(), 190); // the band between the margins
    ASSERT_EQ(page.rules.size(), 1u);
    // From (5, 15) in the band with a length of 100: both ends move by the margins, to (15, 25)
    // and (115, 25).
    EXPECT_EQ(page.rules[0].line, QLineF(15, 25, 115, 25));
    ASSERT_EQ(page.frames.size(), 1u);
    EXPECT_EQ(page.frames[0].rect, page.texts[0].box);
}

TEST_F(ReportLayout, EachTextIsMeasuredInItsOwnFontWhenFontsAlternate)
{
    Form form(QStringLiteral("Fonts"));
    Band &band = form.add(BandKind::Detail, QStringLiteral("Detail"), 20);
    FontSpec large;
    large.points = 16;
    large.bold = true;
    // Going back and forth between two fonts would show up a measurement carried over from the
    // text before.
    const FontSpec fonts[] = {FontSpec{}, large, FontSpec{}, large};
    const QString text = QStringLiteral("Объём 1234,5");
    for (const FontSpec &font : fonts) {
        Control control = label(text);
        control.font = font;
        band.add(control);
    }
    const Page page = layOut({&form}).pages.at(0);
    ASSERT_EQ(page.texts.size(), std::size(fonts));
    for (std::size_t i = 0; i < std::size(fonts); ++i) {
        // Compared with the measuring functions, not with fixed numbers, because widths depend on
        // the fonts installed.
        EXPECT_EQ(page.texts[i].box.width(), textWidth(fonts[i], text)) << i;
        EXPECT_EQ(page.texts[i].box.height(), lineHeight(fonts[i])) << i;
    }
    // Makes sure the two fonts really differ in width; if they did not, the checks above could not
    // tell them apart.
    EXPECT_GT(page.texts[1].box.width(), page.texts[0].box.width());
}

TEST_F(ReportLayout, RowsFromATableInTableOrderAndFromAQuery)
{
    QTemporaryDir dir;
    const tables::Database database(dir.path());
    database.create(QStringLiteral("sutki"), {{QStringLiteral("N"), tables::FieldType::Long},
                                              {QStringLiteral("Value"), tables::FieldType::Float},
                                              {QStringLiteral("Dat"), tables::FieldType::Timestamp}});
    {
        // The inner block ends the life of this table object before the table is opened again for
        // reading.
        tables::Table table = database.open(QStringLiteral("sutki"));
        // Appended out of order, so that table order, 3, 1, 2, can be told from sorted order.
        for (const int n : {3, 1, 2}) {
            table.append();
            table.field(QStringLiteral("N")).setInt(n);
            table.field(QStringLiteral("Value")).setDouble(n * 1.25);
            table.field(QStringLiteral("Dat")).setDateTime(QDateTime(QDate(2024, 3, n), QTime(10, 0)));
            table.post();
        }
    }
    format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    const auto rowsOf = [](std::shared_ptr<RowSource> rows) {
        Form form(QStringLiteral("Table"));
        makeList(form, std::move(rows));
        // The fields are named "value" and "DAT" while the columns are Value and Dat, so this also
        // tests the lookup without case. The format gives three decimals: 3 * 1.25 prints as
        // 3.750.
        form.band(QStringLiteral("Detail")).add(data(QStringLiteral("value"), 40, QStringLiteral("#0.000")));
        form.band(QStringLiteral("Detail")).add(data(QStringLiteral("DAT"), 60));
        return layOut({&form}).pages.at(0).lines().filter(QStringLiteral("row "));
    };
    tables::Table table = database.open(QStringLiteral("sutki"));
    EXPECT_EQ(rowsOf(tableRows(table)),
              (QStringList{"row 3 3.750 03.03.2024 10:00:00", "row 1 1.250 01.03.2024 10:00:00",
                           "row 2 2.500 02.03.2024 10:00:00"}));
    // The parameter 1 leaves out row 1, and ORDER BY turns the stored 3, 2 into 2, 3. The test
    // does not open the query; the row source does that at the first row.
    tables::Query query(database, QStringLiteral("SELECT N, Value, Dat FROM {sutki} WHERE N > ? ORDER BY N"), {1});
    EXPECT_EQ(rowsOf(queryRows(query)),
              (QStringList{"row 2 2.500 02.03.2024 10:00:00", "row 3 3.750 03.03.2024 10:00:00"}));
    // The formats are not tied to this form or database, so they are set back for the tests that
    // follow.
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
}

} // namespace
} // namespace qm::report::test
