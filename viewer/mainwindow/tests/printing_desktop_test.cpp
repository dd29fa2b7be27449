// What the operator meets around printing, on a real display: the volume unit that
// the configurator of the viewer's settings switches, on screen and on paper, and
// the PDF file that a print into the print folder wrote, told once, with the list
// as it was before.
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "configurator/configur.h"
#include "platform/report/preview.h"
#include "platform/report/tests/previewsupport.h"
#include "testsupport/pdf.h"
#include "testsupport/screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>

namespace qm::viewer::test {
namespace {

// A list cell's number written with the decimal comma.
double number(const QString &cell)
{
    return cell.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The Tarvenix pipe 51 with two days of March 2024 (96,875 thousand m3 in all)
// and the current values and static parameters that a commercial report needs;
// prints go into a print folder of the test's own.
class ViewerPrinting : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        printDir_ = qgetenv("QUELMAR_PRINT_DIR");
        qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(printFolder()));
        identifyComputer(QTime(10, 0));
        for (const auto &[day, volume] : {std::pair(4, 12.5), std::pair(5, 84.375)})
            putRow(QStringLiteral("sutki"), {{"N_QorNit", kPipe},
                                             {"Dat", QDateTime(QDate(2024, 3, day), QTime(10, 0))},
                                             {"Dat_End", QDateTime(QDate(2024, 3, day + 1), QTime(10, 0))},
                                             {"Rasx", volume}});
        const QDateTime polled(QDate(2024, 3, 10), QTime(11, 0));
        putRow(QStringLiteral("stat"), {{"N_QorNit", kPipe}, {"Dat", polled}});
        putRow(QStringLiteral("mgnov"), {{"N_QorNit", kPipe}, {"Dat", polled}});
    }
    void TearDown() override
    {
        qputenv("QUELMAR_PRINT_DIR", printDir_);
        ViewerOnDesktop::TearDown();
    }

    // The window with its pipes, the first selected, over a month.
    void openMonth(int pipes = 1)
    {
        show(pipes, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        clickPipeAt(0);
        QTest::mouseClick(control<QRadioButton>("RadioMon"), Qt::LeftButton);
    }

    QString printFolder() const { return inHome(QStringLiteral("printed")); }
    QStringList printedFiles() const
    {
        QStringList files;
        for (const QString &name : QDir(printFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files.append(QDir(printFolder()).filePath(name));
        return files;
    }

    // "Отображать объем  в м3" as the operator sets it in the configurator: the box
    // clicked where it differs, then "Принять".
    void setVolumeInM3(bool on)
    {
        configurator::TConfigur form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto *box = form.findChild<QCheckBox *>(QStringLiteral("Checkm3"));
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&form] { return !form.isVisible(); }, 2s));
    }

    // An item of "Отчеты" clicked.
    void runReport(const char *name) { runFromMenu("N2", name); }

    // The report of `name` previewed, and "Печать" clicked in the preview; whether
    // the preview came and closed.
    bool printFromPreview(const char *name)
    {
        bool previewed = false;
        report::test::onPreview([&previewed](report::PreviewWindow &preview) {
            previewed = true;
            // What a desktop's window manager does for a maximised window (the
            // bare display of the tests has none); a click reaches it once mapped.
            preview.setGeometry(preview.screen()->availableGeometry());
            if (!QTest::qWaitForWindowExposed(&preview))
                return preview.reject();
            QWidget *print = preview.findChild<QToolBar *>()->widgetForAction(preview.printAction());
            if (!pumpUntil([print] { return print->isVisible(); }, 2s))
                return preview.reject();
            QTest::mouseClick(print, Qt::LeftButton);
        });
        runReport(name);
        return pumpUntil([&previewed] { return previewed && !QApplication::activeModalWidget(); }, 10s);
    }

    // The row of the list whose first cell begins with `caption`: its cells joined.
    QString rowText(const QString &caption) const
    {
        for (int row = 0; row < list()->rowCount(); ++row)
            if (list()->cell(row, 0).startsWith(caption)) {
                QStringList cells;
                for (int column = 0; column < list()->columnCount(); ++column)
                    cells.append(list()->cell(row, column).trimmed());
                return cells.join(u' ');
            }
        return {};
    }

  private:
    QByteArray printDir_;
};

using VolumeUnitKept = ViewerPrinting;

// On, off and on again: each time the column, the values, the total and the
// monthly report on paper carry the unit set, with no other pipe selected between.
TEST_F(VolumeUnitKept, TheSettingOnOffAndOnAgainThroughTheConfigurator)
{
    openMonth();
    runFromViewMenu("DailyData");
    for (const bool m3 : {true, false, true}) {
        SCOPED_TRACE(m3 ? "m3" : "thousands of m3");
        setVolumeInM3(m3);
        runFromViewMenu("DailyData");
        const QString unit = m3 ? QStringLiteral("м3") : QStringLiteral("тыс.м3");
        const QString column = list()->caption(1);
        EXPECT_TRUE(column.endsWith(QStringLiteral(",") + unit)) << column.toStdString();
        EXPECT_DOUBLE_EQ(number(list()->cell(0, 1)), m3 ? 12500.0 : 12.5);
        const QString total = rowText(QStringLiteral("Всего"));
        EXPECT_TRUE(total.contains(QStringLiteral("(") + unit + QStringLiteral(")"))) << total.toStdString();
        EXPECT_TRUE(total.contains(m3 ? QStringLiteral("96875,0") : QStringLiteral("96,875"))) << total.toStdString();
        if (!m3)
            qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_volume_unit_after_m3_off"));

        const QStringList before = printedFiles();
        ASSERT_TRUE(printFromPreview("N90"));
        const QStringList files = printedFiles();
        ASSERT_EQ(files.size(), before.size() + 1);
        QString paper;
        for (const QStringList &page : qm::test::pdfPages(files.last()))
            paper += page.join(u'\n') + u'\n';
        EXPECT_TRUE(paper.contains(QStringLiteral("объем(с.у.)"))) << paper.toStdString();
        EXPECT_TRUE(paper.contains(unit)) << paper.toStdString();
        EXPECT_EQ(paper.contains(QStringLiteral("тыс.м3")), !m3) << paper.toStdString();
    }
}

using PrintTold = ViewerPrinting;

// "Печать" in the preview: the box names the file once, and the list, its title
// and its rows are as before.
TEST_F(PrintTold, APrintFromThePreviewNamesItsFileAndTheListStays)
{
    openMonth();
    runFromViewMenu("DailyData");
    const QString title = caption("Label1");
    const int rows = list()->rowCount();
    boxes.clear();

    ASSERT_TRUE(printFromPreview("N90"));

    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Отчет записан в файл\n") + files.front());
    EXPECT_EQ(boxes.front().caption, QStringLiteral("Просмотр"));
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(caption("Label1"), title);
    EXPECT_EQ(list()->rowCount(), rows);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_after_print"));
}

// The reports of pipes marked in the tree go to the printer without a preview:
// one box names every file they wrote.
TEST_F(PrintTold, TheReportsOfMarkedPipesNameTheirFilesInOneBox)
{
    writeOmbrel("[qor5]\ntype=tarvenix\n[qor6]\ntype=tarvenix\n");
    putIdent(61, {{"TypeTV", 0}, {"KontrH", QTime(10, 0)}, {"NameNit", QStringLiteral("Нитка 2")}});
    const QDateTime polled(QDate(2024, 3, 10), QTime(11, 0));
    putRow(QStringLiteral("stat"), {{"N_QorNit", 61}, {"Dat", polled}});
    putRow(QStringLiteral("mgnov"), {{"N_QorNit", 61}, {"Dat", polled}});
    openMonth(2);
    QTreeWidget *tree = window->pipeTree();
    for (int row : {0, 1}) {
        const QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at); // a double click's first click
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(window->state().pipe.marks.MarkedPipeCount(), 2);
    ASSERT_TRUE(list()->isHidden());
    boxes.clear();

    runReport("N90");

    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Отчеты записаны в файлы:\n") + files.join(u'\n'));
}

} // namespace
} // namespace qm::viewer::test
