// The node report's preview on a real display, over the lines the report made of
// the adapter's rows: a pressure outside its limits in red, "-" for the pipes
// without a row that day (a run of the computer that calls in among them), named
// under the total.
#include "platform/report/composite.h"
#include "platform/report/preview.h"
#include "platform/report/rows.h"
#include "viewer/forms/objectforms.h"
#include "viewer/reports/nodereport.h"
#include "viewer/reports/tests/nodesupport.h"

#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

namespace qm::viewer::test {
namespace {

class NodeReportScreenshot : public NodePipesTest {
  protected:
    // The flags "Rc|Dc|Tc|Pc" of pipe 12's line.
    QString flagsOfLine(const NodeReport &report)
    {
        return tables::test::sqliteCli(report.lines.database.filePath(report.lines.name),
                                       QStringLiteral("SELECT Rc, Dc, Tc, Pc FROM BotchSc WHERE N_QorNit = 121"));
    }
};

TEST_F(NodeReportScreenshot, ThePreviewShowsAPressureOutsideItsLimitsInRedAndNoValueOfAPipeWithoutADay)
{
    qm::test::application();
    storeDay(kSut38, "Sytki45", at(6, 1, 9), 7500, {{"Davl", 5.25}, {"Temp", 12.5}, {"Perep", 31}});
    storeDay(kFirmware36, "SytkiCorr", at(6, 1, 9), 12500, {{"Davl", 2.5}, {"Temp", 8}, {"Perep", 40}});
    // The computer that calls in told the day before, not the day reported.
    storeNetworkDay(1, at(5, 31, 9), 900);
    {
        // The operator's limits, as the limits grid leaves them.
        WorkTables(views->databases.work).Creat('b');
        tables::Table granic = views->databases.work.open(QStringLiteral("Granic"));
        granic.append();
        granic.field(u"N_QorNit").setInt(kSut38 * 10 + 1);
        granic.field(u"Davl_Min").setDouble(1);
        granic.field(u"Davl_Max").setDouble(5);
        granic.post();
    }
    calendar(QDate(2025, 6, 2));
    views->state.settings.ShowInM3 = false;
    NodeReportServices reportServices = services();
    const NodeReport report = N46Click(reportServices);
    ASSERT_EQ(flagsOfLine(report), QStringLiteral("0|1|0|0"));
    EXPECT_TRUE(report.leftOut.contains(QString::number(kSerial))) << report.leftOut.toStdString();
    EXPECT_EQ(report.total, QStringLiteral("  20.000"));

    NodeInformationForm form(views->state);
    form.setTexts(report.title, report.total, report.leftOut);
    tables::Table lines = report.lines.database.open(report.lines.name);
    report::CompositeReport job([&] {
        form.form().rows = report::tableRows(lines);
        return QList<report::Form *>{&form.form()};
    });
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<report::PreviewWindow> dialog(job.createPreview(printer));
    dialog->resize(900, 700);
    dialog->show();
    QPrintPreviewWidget *preview = dialog->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(preview, nullptr);
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    QApplication::processEvents();
    // The top of the page: the title, the headings and the lines.
    for (QScrollBar *bar : preview->findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Vertical)
            bar->setValue(bar->minimum());
    QApplication::processEvents();
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("viewer_node_report_preview"));
}

} // namespace
} // namespace qm::viewer::test
