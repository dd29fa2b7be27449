/*
 * Opens the print preview of generated list reports and checks it as an operator would see it. The
 * first test compares a screenshot of a two-form report and then prints from the preview; the
 * second follows the scroll position while the window changes size. In both, a callback rebuilds
 * the forms whenever the report asks for them, so the forms are declared before the report that
 * uses them.
 */
#include "platform/report/composite.h"
#include "platform/report/preview.h"
#include "platform/report/tests/support.h"

#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::report::test {
namespace {

TEST(ReportPreview, ScreenshotOfATwoPageCompositeAndPrintingReRunsTheCallback)
{
    qm::test::application();
    Form header(QStringLiteral("Header")), body(QStringLiteral("Body"));
    int calls = 0;
    CompositeReport report([&] {
        ++calls;
        // Starts from an empty form, since a further run would otherwise add the same bands again.
        header = Form(QStringLiteral("Header"));
        Band &title = header.add(BandKind::Title, QStringLiteral("Title"), 20);
        Control caption = label(QStringLiteral("ДОБОВI ВИМIРЮВАЛЬНI ДАНI"));
        caption.font = {QStringLiteral("Times New Roman"), 16, true};
        caption.align = Align::Centre;
        title.add(caption);
        title.add(horizontalRule(0, 12, 190, 2));
        body = Form(QStringLiteral("Body"));
        makeList(body, numberedRows(40));
        Control frame;
        frame.kind = Control::Kind::Rectangle;
        frame.width = 60;
        frame.height = 8;
        body.band(QStringLiteral("Columns")).add(frame);
        return QList<Form *>{&header, &body};
    });
    QPrinter printer(QPrinter::HighResolution);
    QTemporaryDir dir;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    std::unique_ptr<PreviewWindow> dialog(report.createPreview(printer));
    dialog->resize(900, 700);
    dialog->show();
    QPrintPreviewWidget *preview = dialog->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(preview, nullptr);
    preview->setViewMode(QPrintPreviewWidget::AllPagesView);
    preview->fitInView();
    QApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), 2);
    // How often the preview renders is not fixed, so the count is noted here and printing only has
    // to raise it.
    const int rendered = calls;
    EXPECT_GE(rendered, 1);
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("report-preview"));

    preview->print();
    EXPECT_GT(calls, rendered);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

TEST(ReportPreview, OpensAtTheHeadOfTheFirstPageUntilTheOperatorScrolls)
{
    qm::test::application();
    Form body(QStringLiteral("Body"));
    CompositeReport report([&] {
        body = Form(QStringLiteral("Body"));
        makeList(body, numberedRows(40));
        return QList<Form *>{&body};
    });
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<PreviewWindow> dialog(report.createPreview(printer));
    dialog->resize(700, 400);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *view = dialog->pages()->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    QScrollBar *rows = view->verticalScrollBar();
    // The window grows as it does when it opens maximised.
    dialog->resize(1000, 700);
    // Runs the event loop so that the resize and the layout that follows can take effect.
    QTest::qWait(100);
    // Without a scroll range the value would equal the minimum anyway, and the next check would
    // prove nothing.
    ASSERT_GT(rows->maximum(), rows->minimum()) << "the page fits: nothing to show";
    EXPECT_EQ(rows->value(), rows->minimum());

    // A page down moves the view off the top; the resize after it must not bring it back there.
    QTest::keyClick(rows, Qt::Key_PageDown);
    EXPECT_GT(rows->value(), rows->minimum());
    dialog->resize(1000, 650);
    QTest::qWait(100);
    EXPECT_GT(rows->value(), rows->minimum()) << "the place the operator scrolled to is kept";
}

} // namespace
} // namespace qm::report::test
