/*
 * Lays out, prints and previews jobs made of several forms, and compares the result page by page.
 * The layout tests call layOut() on a list of forms and look at page lines or text boxes; the
 * others go through CompositeReport, whose callback hands over the forms. Printed output is sent
 * to a temporary folder through an environment variable, so those tests can look at the folder and
 * at the PDF itself.
 */
#include "platform/report/composite.h"
#include "platform/report/layout.h"
#include "platform/report/preview.h"
#include "platform/report/print.h"
#include "platform/report/tests/previewsupport.h"
#include "platform/report/tests/support.h"
#include "testsupport/pdf.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <stdexcept>

#include <gtest/gtest.h>

namespace qm::report::test {
namespace {

// A form of one title band, as the headers and footers of composite jobs are.
void makeBlock(Form &form, const QString &text, qreal height = 20)
{
    form.add(BandKind::Title, QStringLiteral("Title"), height).add(label(text));
}

// The lines without the rows of the lists, which the cases count apart.
QStringList withoutRows(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.startsWith(QLatin1String("row ")))
            kept.append(line);
    return kept;
}

class ReportComposite : public ReportTest {
  protected:
    // Each page becomes the list of its text lines, top to bottom, without the rows, so a case can
    // spell out a whole page however many rows stand on it.
    static std::vector<QStringList> pagesOf(const QList<Form *> &forms)
    {
        std::vector<QStringList> pages;
        for (const Page &page : layOut(forms).pages)
            pages.push_back(withoutRows(page.lines()));
        return pages;
    }
};

// The cases differ in which forms follow each other and in how many rows the lists have. The rows
// are left out of the comparison, but the sums still show that all of them were counted: rows 1 to
// 60 give 60 * 61 / 2 = 1830.
TEST_F(ReportComposite, FormsFlowOntoContinuingPagesEachWithOnePageFooterAndHeadersAtTheTop)
{
    Form header(QStringLiteral("Header")), totals(QStringLiteral("Totals")), listA(QStringLiteral("A")),
        listB(QStringLiteral("B")), footer(QStringLiteral("Footer"));
    makeBlock(header, QStringLiteral("HEADER"));
    makeBlock(totals, QStringLiteral("TOTALS"));
    makeBlock(footer, QStringLiteral("FOOTER"));
    Form tall(QStringLiteral("Tall"));
    makeBlock(tall, QStringLiteral("TALL"), 250);
    // The body prints its page header from its second page on.
    const auto body = [](Form &form, int rows) {
        makeList(form, numberedRows(rows));
        form.page.firstPageHeader = false;
    };
    // A list has no page header at all, so a page it continues on starts with the column header.
    const auto list = [](Form &form, int rows) {
        makeList(form, numberedRows(rows));
        form.page.firstPageHeader = false;
        form.band(QStringLiteral("PageHeader")).enabled = false;
    };
    const struct {
        const char *name;
        // A function rather than a ready list: the cases share the forms, so each one fills them
        // only when its turn comes.
        std::function<QList<Form *>()> build;
        std::vector<QStringList> pages;
    } cases[] = {
        {"a title-only header, a three-page body and a footer",
         [&] {
             body(listA, 60);
             return QList<Form *>{&header, &listA, &footer};
         },
         {{"HEADER", "TITLE A", "COLS", "PF page 1"},
          {"PH", "COLS", "PF page 2"},
          {"PH", "COLS", "SUM 1830.00", "FOOTER", "PF page 3"}}},
        {"a daily report on one page: one page footer, the body's",
         [&] {
             body(listA, 3);
             list(listB, 2);
             // The same form stands in the job twice and runs twice. Its sum starts again each
             // time, 1 + 2 = 3, instead of going on to 6.
             return QList<Form *>{&header, &listA, &totals, &listB, &listB, &footer};
         },
         {{"HEADER", "TITLE A", "COLS", "SUM 6.00", "TOTALS", "TITLE B", "COLS", "SUM 3.00", "TITLE B", "COLS",
           "SUM 3.00", "FOOTER", "PF page 1"}}},
        {"a list that runs onto a second page prints its own footer there",
         [&] {
             body(listA, 3);
             // Eighteen rows no longer fit below list A. The sum on the second page covers both
             // parts of the list: 18 * 19 / 2 = 171.
             list(listB, 18);
             return QList<Form *>{&header, &listA, &listB, &footer};
         },
         {{"HEADER", "TITLE A", "COLS", "SUM 6.00", "TITLE B", "COLS", "PF page 1"},
          {"COLS", "SUM 171.00", "FOOTER", "PF page 2"}}},
        // A page header belongs to the top of a page, never below the forms before.
        {"a form whose options print the page header on its first page",
         [&] {
             // Filled without body(), which would switch the first page's header off. PH is still
             // missing on page 1, because HEADER already stands at the top there.
             makeList(listA, numberedRows(30));
             return QList<Form *>{&header, &listA};
         },
         {{"HEADER", "TITLE A", "COLS", "PF page 1"}, {"PH", "COLS", "SUM 465.00", "PF page 2"}}},
        // Every page carries a footer with its number, also one that no form with a
        // footer of its own closes.
        {"a title forcing a new page",
         [&] {
             makeList(listA, numberedRows(2));
             // The title moves to page 2, where the form is at the top of a page, so its page
             // header prints above the title. Page 1 holds nothing but HEADER and still gets its
             // footer.
             listA.band(QStringLiteral("Title")).forceNewPage = true;
             return QList<Form *>{&header, &listA, &footer};
         },
         {{"HEADER", "PF page 1"}, {"PH", "TITLE A", "COLS", "SUM 3.00", "FOOTER", "PF page 2"}}},
        {"a last page that only a form without a footer prints on",
         [&] {
             body(listA, 3);
             // The tall block of 250 mm does not fit under list A and goes to a page of its own,
             // which carries a number although that form has only a title band.
             return QList<Form *>{&header, &listA, &tall};
         },
         {{"HEADER", "TITLE A", "COLS", "SUM 6.00", "PF page 1"}, {"TALL", "PF page 2"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both lists back to new forms of the same name, as the bands and options of the case
        // before would otherwise still be there. The other forms are not changed by any case.
        for (Form *form : {&listA, &listB})
            *form = Form(form->name);
        EXPECT_EQ(pagesOf(c.build()), c.pages);
    }
}

// Forty rows take more than one page in either orientation, and the second form forces a new page.
// So pages 0 and 1 show the first form's margins and the last page shows the second's.
TEST_F(ReportComposite, OrientationBelongsToTheJobAndMarginsToEachForm)
{
    Form first(QStringLiteral("First")), second(QStringLiteral("Second"));
    makeList(first, numberedRows(40));
    first.page.margins = QMarginsF(30, 15, 10, 25);
    makeList(second, numberedRows(2));
    second.page.margins = QMarginsF(5, 40, 5, 5);
    second.band(QStringLiteral("Title")).forceNewPage = true;
    Control centred = label(QStringLiteral("centred"));
    centred.align = Align::Centre;
    second.band(QStringLiteral("Summary")).add(centred);

    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation);
        const Document document = layOut({&first, &second}, orientation);
        EXPECT_EQ(document.orientation, orientation);
        const QSizeF paper = document.paperSize();
        EXPECT_EQ(paper, orientation == QPageLayout::Portrait ? QSizeF(210, 297) : QSizeF(297, 210));
        // Finds the box of the first text on the page that equals `text`; pages count from 0. A
        // miss is recorded as a failure and gives an empty rectangle, so the remaining checks
        // still run.
        const auto run = [&](int page, const QString &text) {
            for (const TextRun &r : document.pages.at(page).texts)
                if (r.text == text)
                    return r.box;
            ADD_FAILURE() << text.toStdString() << " not on page " << page;
            return QRectF();
        };
        const auto &last = document.pages.back();
        const int lastPage = int(document.pages.size()) - 1;
        // The first form: left margin, top margin on its pages, its footer above its bottom margin.
        EXPECT_EQ(run(0, QStringLiteral("PH")).topLeft(), QPointF(30, 15));
        EXPECT_EQ(run(1, QStringLiteral("PH")).topLeft(), QPointF(30, 15));
        // The footer takes 10 mm above the bottom margin: 297 - 25 - 10 = 262 in portrait, 210 -
        // 25 - 10 = 175 in landscape.
        EXPECT_EQ(run(0, QStringLiteral("PF")).top(), paper.height() - 25 - 10);
        // The second starts its own page at its top margin and lays out across the job's paper.
        EXPECT_EQ(run(lastPage, QStringLiteral("PH")).topLeft(), QPointF(5, 40));
        // A centred label without a width of its own spans the band, here the paper less 5 mm on
        // either side: 200 mm in portrait, 287 mm in landscape.
        EXPECT_EQ(run(lastPage, QStringLiteral("centred")).width(), paper.width() - 10);
        EXPECT_EQ(run(lastPage, QStringLiteral("PF")).top(), paper.height() - 5 - 10);
        // Page numbers count from 1, the index from 0.
        EXPECT_EQ(last.number, lastPage + 1);
    }
    // By default the job takes the first form's orientation.
    first.page.orientation = QPageLayout::Landscape;
    EXPECT_EQ(layOut({&first, &second}).orientation, QPageLayout::Landscape);
}

TEST_F(ReportComposite, AnEmptyListPrintsNothingAndTheCallbackRunsForEveryRender)
{
    QTemporaryDir dir;
    // Prints land in this folder, so finding it empty further down shows that neither call left a
    // file.
    qputenv("QUELMAR_PRINT_DIR", dir.path().toLocal8Bit());
    int calls = 0;
    CompositeReport empty([&] {
        ++calls;
        return QList<Form *>();
    });
    EXPECT_TRUE(empty.layOut().isEmpty());
    EXPECT_FALSE(empty.printDirect());
    EXPECT_FALSE(empty.preview());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // One call each for layOut(), printDirect() and preview(), even though the list came back
    // empty every time.
    EXPECT_EQ(calls, 3);

    Form form(QStringLiteral("Built"));
    int built = 0;
    CompositeReport report([&] {
        // Starts from a new form each time, since makeList() would otherwise add its bands to
        // those already there. The growing row count tells the renders apart: one row in the
        // first, two in the second.
        form = Form(QStringLiteral("Built"));
        makeList(form, numberedRows(++built));
        return QList<Form *>{&form};
    });
    EXPECT_EQ(report.layOut().pages.at(0).lines().filter(QStringLiteral("row ")).size(), 1);
    EXPECT_EQ(report.layOut().pages.at(0).lines().filter(QStringLiteral("row ")).size(), 2);
    // No title was set, so the job goes by the name of its form.
    EXPECT_EQ(report.jobName(), QStringLiteral("Built"));
    // The variable belongs to the whole process and would otherwise reach the tests that run
    // later.
    qunsetenv("QUELMAR_PRINT_DIR");
}

// The preview is titled with the job's title, and its print takes the road of
// direct print: a PDF in the print folder, named as every printed job is.
TEST_F(ReportComposite, PrintFromThePreviewWritesIntoThePrintFolderUnderTheJobsTitle)
{
    QTemporaryDir dir;
    qputenv("QUELMAR_PRINT_DIR", dir.path().toLocal8Bit());
    Form form(QStringLiteral("Body"));
    CompositeReport report([&] {
        form = Form(QStringLiteral("Body"));
        makeList(form, numberedRows(3));
        return QList<Form *>{&form};
    });
    report.setTitle(QStringLiteral("МЕСЯЧНЫЙ ОТЧЕТ за  март 2024 года по т/пр. Нитка 1"));
    QString title;
    // Has to be registered before preview() is called, since it works on the window while that is
    // open. It clicks the tool bar's button instead of triggering the action, so the button is
    // tested along with it.
    onPreview([&](PreviewWindow &window) {
        title = window.windowTitle();
        QToolBar *bar = window.findChild<QToolBar *>();
        QTest::mouseClick(bar->widgetForAction(window.printAction()), Qt::LeftButton);
    });

    EXPECT_TRUE(report.preview());

    EXPECT_EQ(title, QStringLiteral("МЕСЯЧНЫЙ ОТЧЕТ за  март 2024 года по т/пр. Нитка 1"));
    const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    // Characters that do not suit a file name become one underscore per run: the two spaces before
    // the month give a single one, and so does the full stop with the space after it. Only the end
    // of the name is compared, as more stands in front of the title.
    EXPECT_TRUE(pdfs.front().endsWith(QStringLiteral("-МЕСЯЧНЫЙ_ОТЧЕТ_за_март_2024_года_по_т_пр_Нитка_1.pdf")))
        << pdfs.front().toStdString();
    const QStringList printed = qm::test::pdfPages(QDir(dir.path()).filePath(pdfs.front())).front();
    // Row 3 is the last of the list, so finding it shows that the printed page holds the rows to
    // the end.
    EXPECT_TRUE(printed.contains(QStringLiteral("row 3"))) << printed.join(u'|').toStdString();
    qunsetenv("QUELMAR_PRINT_DIR");
}

// An error of the forms while the preview draws them closes the window and reaches
// the caller, never Qt's event loop.
TEST_F(ReportComposite, AnErrorWhileThePreviewDrawsReachesTheCaller)
{
    Form form(QStringLiteral("Body"));
    int calls = 0;
    CompositeReport report([&] {
        // The first call succeeds, so there is a job to open the window with; the error comes from
        // a later call.
        if (++calls > 1)
            throw std::runtime_error("the table went away");
        makeList(form, numberedRows(3));
        return QList<Form *>{&form};
    });
    EXPECT_THROW(report.preview(), std::runtime_error);
    // A modal window left behind would go on blocking the application's other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace qm::report::test
