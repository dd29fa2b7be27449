// The archiving windows, the limits grid and the text-report pages on a real display.
#include "viewer/mainwindow/archivecontents.h"
#include "viewer/mainwindow/limitsgrid.h"
#include "viewer/mainwindow/pageviewer.h"
#include "viewer/mainwindow/toarch.h"

#include "platform/codepage/codepage.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/core/worktables.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Events are processed between showing and capturing so that pending layout and paint work is done
// before the picture is taken. The window stays open; a caller that wants it closed does that
// itself.
void shoot(QWidget &window, const char *name)
{
    window.show();
    QApplication::processEvents();
    qm::test::expectScreenshot(&window, QLatin1String(name));
}

TEST(ViewerArchiveScreenshot, TheLimitsGridInRussian)
{
    qm::test::application();
    QTemporaryDir home;
    const tables::Database work(home.path());
    // The temporary folder starts empty, so the work table has to be created before Granic can be
    // opened and filled.
    WorkTables(work).Creat('b');
    tables::Table granic = work.open(QStringLiteral("Granic"));
    const struct {
        const char *computer;
        const char *pipe;
        const char *name;
        // The rows vary what the cells must hold: whole and fractional limits, a row of zeros
        // only, and computer numbers of one to five digits.
        double rasxMin, rasxMax, davlMin, davlMax;
    } rows[] = {{"1", "1", "ГРС Север", 10, 950, 2.5, 5.6},
                {"2", "1", "ГРС Юг", 0, 0, 0, 0},
                {"7254", "2", "Котельная", 5, 120.5, 0.3, 1.2},
                {"30001", "1", "АГРС-3", 1, 80, 0.6, 1.2}};
    for (const auto &row : rows) {
        granic.append();
        granic.field(u"N_Qor").setString(QLatin1String(row.computer));
        granic.field(u"N_Nit").setString(QLatin1String(row.pipe));
        granic.field(u"Nitka").setString(QString::fromUtf8(row.name));
        granic.field(u"Rasx_Min").setDouble(row.rasxMin);
        granic.field(u"Rasx_Max").setDouble(row.rasxMax);
        granic.field(u"Davl_Min").setDouble(row.davlMin);
        granic.field(u"Davl_Max").setDouble(row.davlMax);
        granic.post();
    }
    TForm3 grid(UiLanguage::Russian);
    // The grid gets a Granic opened anew, after each row above has been posted; the table used for
    // filling stays a separate object.
    grid.setTable(work.open(QStringLiteral("Granic")));
    shoot(grid, "viewer_limits_grid");
    grid.Button1->click();
}

TEST(ViewerArchiveScreenshot, TheArchiveContents)
{
    qm::test::application();
    QTemporaryDir arc;
    // Thirty months of daily archives and one alarm archive: the list wraps into columns.
    for (QDate month(2003, 1, 1); month < QDate(2005, 7, 1); month = month.addMonths(1)) {
        QFile file(QDir(arc.path()).filePath(QStringLiteral("sutki_%1.rar").arg(month.toString(u"MMyy"))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QFile alarms(QDir(arc.path()).filePath(QStringLiteral("avar_0305.rar")));
    ASSERT_TRUE(alarms.open(QIODevice::WriteOnly));
    TContext context(UiLanguage::Russian, [&] { return arc.path(); });
    shoot(context, "viewer_archive_contents");
}

TEST(ViewerArchiveScreenshot, TheArchivingDialogDuringAPass)
{
    qm::test::application();
    const std::tuple<UiLanguage, const char *, const char16_t *> cases[] = {
        {UiLanguage::Russian, "viewer_archiving_russian", u" СУТОЧНЫЕ "},
        {UiLanguage::Ukrainian, "viewer_archiving_ukrainian", u" ДОБОВI "}};
    for (const auto &[language, name, caption] : cases) {
        // The fixed clock keeps the dates in the dialog, and so the picture, independent of the
        // day the test runs.
        TToArch dialog(language, [] { return QDateTime(QDate(2005, 5, 16), QTime(12, 0)); });
        // The click on Button1 below leads here in place of real archiving. The picture is taken
        // inside the callback, while the dialog is still in its pass, with the table's caption and
        // 18 of 31 rows reported. The captures name and caption are spelled out because structured
        // bindings could not be captured directly before C++20.
        dialog.runPass = [&, name = name, caption = caption](QDate) {
            dialog.showTable(QString::fromUtf16(caption));
            dialog.showRows(18, 31);
            qm::test::expectScreenshot(&dialog, QLatin1String(name));
        };
        dialog.show();
        QApplication::processEvents();
        dialog.Button1->click();
    }
}

TEST(ViewerArchiveScreenshot, TheTextReportPages)
{
    qm::test::application();
    QTemporaryDir folder;
    const TextReportPages pages{folder.path(), QStringLiteral("Sutki"), 2};
    QStringList lines{QStringLiteral("     Суточный отчет по трубопроводу ГРС Север за март 2024"), QString(),
                      QStringLiteral("     Дата      Расход, м3   Давление, МПа   Температура, С")};
    // The figures are derived from the day, so each run writes the same page: day 7 gives
    // 07.03.24, a flow of 1200 + 49 = 1249, a pressure of 5,7 and a temperature of 7 % 5 + 3 = 5,
    // written 5,0. The field widths of 2 and 8 keep the columns aligned.
    for (int day = 1; day <= 31; ++day)
        lines.append(QStringLiteral("     %1.03.24  %2       5,%3            %4,0")
                         .arg(day, 2, 10, QLatin1Char('0'))
                         .arg(1200 + day * 7, 8)
                         .arg(day % 10)
                         .arg(day % 5 + 3));
    lines.append(QString(kPageMargin + kFooterPrefixBlanks, QLatin1Char(' ')) + QStringLiteral("лист 1"));
    QFile page(pages.pagePath(1));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The page is stored as Windows-1251 bytes with CR LF between lines, and closed before the
    // viewer gets the pages, so that no text is left in the file's write buffer.
    page.write(codepage::toCp1251(lines.join(QStringLiteral("\r\n"))));
    page.close();
    TListRep viewer(UiLanguage::Russian);
    viewer.setPages(pages);
    viewer.resize(1000, 760);
    shoot(viewer, "viewer_text_report_pages");
    viewer.Button1->click();
}

} // namespace
} // namespace qm::viewer
