/*
 * Prints lists to a PDF file and reads back its text lines, fonts and word positions, so the
 * checks cover what lands on paper and not the drawing calls. A test stamps its rows with
 * makeRows() or by hand, then calls refresh() and printToPdf(), in that order, because printing
 * uses the list as last refreshed.
 */
#include "pollhistory/historyprint.h"
#include "pollhistory/tests/support.h"

#include "testsupport/application.h"
#include "testsupport/pdf.h"

#include <QMultiMap>
#include <QPrinter>
#include <QRegularExpression>

#include <cmath>

namespace qm::pollhistory::test {
namespace {

// The list printed to PDF, read back page by page with an independent reader.
class HistoryPrintTest : public LumetraTest {
  protected:
    void SetUp() override
    {
        LumetraTest::SetUp();
        // Fonts and QPrinter need a running application object, so it is set up before a test
        // prints.
        qm::test::application();
    }

    // `rows` rows: runs 1..3 of addresses 1, 2, ..., each with a daily time; the
    // last row's operative read failed after a success.
    void makeRows(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            // Each address takes three rows: row 0 is address 1, run 1, and row 50 is address 17,
            // run 3.
            const int address = i / 3 + 1;
            const int run = i % 3 + 1;
            // The computer is added once, with its first run, and names all three runs even if
            // `rows` ends before the third.
            if (run == 1)
                addComputer(address, QStringLiteral("ГРС %1").arg(address),
                            {QStringLiteral("Нитка 1"), QStringLiteral("Нитка 2"), QStringLiteral("Нитка 3")});
            // The modulo keeps the minute valid in lists of more than 60 rows.
            stampDaily(address, run, at(2019, 3, 4, 10, i % 60));
        }
        // The success has to come first: the failure after it keeps the 06:00 time and only adds
        // the mark. The index is that of the last row, so `rows` must be at least 1.
        stamp((rows - 1) / 3 + 1, (rows - 1) % 3 + 1, 'h', false, true, at(2019, 3, 5, 6, 0));
        stamp((rows - 1) / 3 + 1, (rows - 1) % 3 + 1, 'h', false, false, at(2019, 3, 5, 7, 0));
    }

    void refresh()
    {
        // A file that is already open is not opened again, so a test may refresh more than once.
        ASSERT_TRUE(file.isOpen() || file.openHistoryMap(historyPath()));
        list.refresh(ini(), file, kRefreshTime);
    }

    QString pdfPath() const { return QDir(home.path()).filePath(QStringLiteral("history.pdf")); }

    void printToPdf(int fromPage = 0, int toPage = 0)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        printer.setPageSize(QPageSize(QPageSize::A4));
        setUpHistoryPrinter(printer);
        // Page numbers start at 1, so 0 is free to mean that no range is set and all pages print.
        if (fromPage) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        ASSERT_TRUE(printHistory(list, printer));
    }

    QList<QStringList> pdfPages() const { return qm::test::pdfPages(pdfPath()); }

    // Where each word starts, in twips from the top left of the page.
    QMultiMap<QString, QPointF> wordPositions() const
    {
        // The reader gives points, 72 to the inch, and a twip is 1/1440 inch, hence the factor of
        // 20.
        QMultiMap<QString, QPointF> twips;
        const QMultiMap<QString, QPointF> points = qm::test::pdfWordPositions(pdfPath());
        for (auto it = points.cbegin(); it != points.cend(); ++it)
            twips.insert(it.key(), it.value() * 20);
        return twips;
    }

    static QStringList rowLines(const QStringList &page)
    {
        // Keeps lines that start with a three- or four-digit number, an optional star and a space;
        // the title, the column titles and the legends start otherwise.
        static const QRegularExpression row(QStringLiteral("^\\d{3,4}\\*? "));
        return page.filter(row);
    }

    HistoryFile file;
    HistoryList list;
};

// Lines read back have single spaces between words, so the two spaces between hour and date in the
// refresh time appear here as one.
const QString kTitle = QStringLiteral("Результаты последнего опроса вычислителей на 14:30 05.03.2019 г.");
const QString kHeader = QStringLiteral("Выч. Трубопровод Оперативные Суточные Аварии Вмешательства Запись стат.");
const QString kFailedLegend = QStringLiteral("(•) - последний опрос вычислителя был неудачным");
const QString kSharedLegend =
    QStringLiteral("(*) - адрес, общий для вычислителей нескольких узлов: история их опроса общая");

TEST_F(HistoryPrintTest, FiftyOneRowsPrintOnTwoPagesTheSecondWithOneRow)
{
    makeRows(51);
    refresh();
    printToPdf();
    const QList<QStringList> pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    for (const QStringList &page : pages) {
        EXPECT_EQ(page.value(0), kTitle);
        EXPECT_EQ(page.value(1), kHeader);
        EXPECT_EQ(page.last(), kFailedLegend);
        EXPECT_FALSE(page.contains(kSharedLegend));
    }
    const QStringList first = rowLines(pages[0]);
    ASSERT_EQ(first.size(), 50);
    EXPECT_EQ(first[0], QStringLiteral("001 Нитка 1 04.03.19 10:00"));
    // Row 49 is address 49 / 3 + 1 = 17, run 49 % 3 + 1 = 2, stamped at minute 49.
    EXPECT_EQ(first[49], QStringLiteral("017 Нитка 2 04.03.19 10:49"));
    // The failed mark follows its time directly.
    EXPECT_EQ(rowLines(pages[1]), QStringList{QStringLiteral("017 Нитка 3 05.03.19 06:00• 04.03.19 10:50")});
}

TEST_F(HistoryPrintTest, FiftyRowsPrintOnOnePageInTheEmbeddedStandInSerifFont)
{
    makeRows(50);
    refresh();
    printToPdf();
    const QList<QStringList> pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(rowLines(pages[0]).size(), 50);
    const QList<qm::test::PdfFont> fonts = qm::test::pdfFonts(pdfPath());
    ASSERT_FALSE(fonts.isEmpty());
    // Liberation Serif has the same character widths as Times New Roman, so text set in it keeps
    // the intended layout.
    for (const qm::test::PdfFont &font : fonts) {
        EXPECT_EQ(font.name, QStringLiteral("LiberationSerif"));
        EXPECT_TRUE(font.embedded);
    }
}

TEST_F(HistoryPrintTest, ThePageIsLaidOutInTwipsFromTheTopLeft)
{
    makeRows(2);
    refresh();
    printToPdf();
    const QMultiMap<QString, QPointF> words = wordPositions();
    EXPECT_NEAR(words.value(QStringLiteral("Результаты")).x(), 1600, 2);
    EXPECT_NEAR(words.value(QStringLiteral("Результаты")).y(), 720, 2);
    // Each title starts 80 twips right of its column's left rule: 720 + 80 = 800 for the first,
    // 9840 + 80 = 9920 for the last.
    const std::pair<const char *, int> titles[] = {{"Выч.", 800},      {"Трубопровод", 1320}, {"Оперативные", 3680},
                                                   {"Суточные", 5240}, {"Аварии", 6800},      {"Вмешательства", 8360},
                                                   {"Запись", 9920}};
    for (const auto &[title, x] : titles)
        EXPECT_NEAR(words.value(QString::fromUtf8(title)).x(), x, 2) << title;

    // Lines of b twips (the table font's 200-twip cell and its leading): titles
    // at 3 b + b/2 under the top margin, rows every b + b/8 from 5 b + b/8.
    const qreal header = words.value(QStringLiteral("Выч.")).y();
    // The line height depends on the font, so it is worked out from the page itself: the titles
    // lie 3.5 lines below the 720-twip margin. It must exceed the 200-twip cell because the
    // leading is added.
    const int b = int(std::lround((header - 720) / 3.5));
    EXPECT_GT(b, 200);
    EXPECT_LT(b, 220);
    EXPECT_NEAR(header, 720 + 3 * b + b / 2, 1);
    const QList<QPointF> rows = words.values(QStringLiteral("001"));
    // Both rows are runs of address 1, so the number appears twice. The map promises no order from
    // top to bottom, so the smaller y is taken as the first row.
    ASSERT_EQ(rows.size(), 2);
    const qreal first = std::min(rows[0].y(), rows[1].y());
    EXPECT_NEAR(first, 720 + 5 * b + b / 8, 1);
    EXPECT_NEAR(std::abs(rows[0].y() - rows[1].y()), b + b / 8, 1);
    // Two rows of b + b/8 end the table, and the legend starts two lines below its last rule.
    EXPECT_NEAR(words.value(QStringLiteral("(•)")).y(), 720 + 5 * b + 2 * (b + b / 8) + 2 * b, 1);
}

TEST_F(HistoryPrintTest, ThePrintersPageRangeIsPrinted)
{
    makeRows(120);
    refresh();
    // 120 rows make pages of 50, 50 and 20. Only the middle one is asked for, and the skipped
    // pages must not leave blank ones in the file.
    printToPdf(2, 2);
    const QList<QStringList> pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    const QStringList rows = rowLines(pages[0]);
    ASSERT_EQ(rows.size(), 50);
    // Page 2 starts at row 50, which is address 17, run 3.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("017 Нитка 3 "))) << rows[0].toStdString();
}

TEST_F(HistoryPrintTest, ASharedAddressIsMarkedAndExplainedUnderTheTable)
{
    // Both computers have address 5, so the single stamp below gives one row with both run names.
    addComputer(5, QStringLiteral("ГРС Южная"), {QStringLiteral("Нитка 1")});
    addComputer(1005, QStringLiteral("ГРС Северная"), {QStringLiteral("Байпас")});
    stampDaily(5, 1, at(2019, 3, 4, 10, 0));
    refresh();
    printToPdf();
    const QList<QStringList> pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(rowLines(pages[0]), QStringList{QStringLiteral("005* Нитка 1, Байпас 04.03.19 10:00")});
    // The second legend appears only when some address is shared, and it goes below the one for
    // failures.
    EXPECT_EQ(pages[0].mid(pages[0].size() - 2), (QStringList{kFailedLegend, kSharedLegend}));
}

} // namespace
} // namespace qm::pollhistory::test
