#include "platform/report/composite.h"
#include "platform/report/preview.h"
#include "platform/report/tests/support.h"

#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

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
    const int rendered = calls;
    EXPECT_GE(rendered, 1);
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("report-preview"));

    preview->print();
    EXPECT_GT(calls, rendered);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

} // namespace
} // namespace qm::report::test
