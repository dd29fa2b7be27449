// The pages a text report hands over, paged and deleted by the page viewer: the
// names of days and months, a computer that calls in (a base name longer than 12
// characters) and the home folder when "TextReports" cannot be made.
#include "viewer/mainwindow/pageviewer.h"
#include "viewer/reports/tests/textreportsupport.h"
#include "viewer/reports/textreportfiles.h"
#include "testsupport/application.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace qm::viewer::test {
namespace {

// Writes a two-page report into different folders and under different base names, then clicks
// through the real page window to turn the page and delete the files. The viewer class passes the
// writer's page set straight to that window, so the names and folder that the window works with
// are those the writer handed over. Each case computes folder and base name first, plants a
// similarly named file, and writes only then.
class ListRepViewer : public TextPagesViewer {
  public:
    void ShowTextPages(const TextReportPages &pages) override
    {
        listRep.setPages(pages);
        listRep.show();
    }
    // Reads the list as it stands, so the result changes once another page is turned to.
    QStringList shown() const
    {
        QStringList lines;
        for (int row = 0; row < listRep.List1->count(); ++row)
            lines.append(listRep.List1->item(row)->text());
        return lines;
    }
    TListRep listRep{UiLanguage::Russian};
};

class CommercialTextReportPages : public TextReportTest {
  protected:
    // Widgets need a QApplication before they are constructed; as a fixture member it is there
    // before the test body creates the page window.
    QApplication &app = qm::test::application();
};

TEST_F(CommercialTextReportPages, PagedAndDeletedByWhatTheWriterHandedOver)
{
    // Ninety daily rows, 1 July to 28 September 2026, are enough to run over onto a second page.
    QList<QVariantMap> rows;
    for (int day = 0; day < 90; ++day)
        rows.append({{"Dat", QDateTime(QDate(2026, 7, 1).addDays(day), QTime(10, 0))}, {"Rasx", 1.0}});
    addRows("Sgraf", rows);
    QFile blocker(QDir(home.path()).filePath(QStringLiteral("blocked/TextReports")));
    ASSERT_TRUE(QDir().mkpath(QDir(home.path()).filePath(QStringLiteral("blocked"))));
    // Opening for writing creates a plain file called TextReports, so no folder of that name can
    // be made under "blocked".
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    QTemporaryDir fallbackHome;
    qputenv("QUELMAR_HOME", fallbackHome.path().toUtf8());

    // For 5 October 2026, pipe 172 gives p0017r2: the last digit follows the r, the rest is padded
    // to four digits. Day mode ends in d.05a (day, then month 10 as "a"), month mode in m.a26
    // (month, then year).
    struct Case {
        int pipeId;
        bool dayMode;
        const char *workDir;
        const char *baseName;
        QString folder;
    } cases[] = {
        {172, true, "", "p0017r2d.05a", QDir(home.path()).filePath(QStringLiteral("TextReports"))},
        {172, false, "", "p0017r2m.a26", QDir(home.path()).filePath(QStringLiteral("TextReports"))},
        {123456782, true, "", "p12345678r2d.05a", QDir(home.path()).filePath(QStringLiteral("TextReports"))},
        {172, true, "blocked", "p0017r2d.05a", fallbackHome.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseName);
        state.pipe.CurPipeId = c.pipeId;
        state.view.DayMode = c.dayMode;
        const QString pageFolder = TextReportFolder(QDir(home.path()).filePath(QLatin1String(c.workDir)),
                                                    kTextReportsFolder);
        // Canonical paths keep a symbolic link in the temporary path from making equal folders
        // look different.
        EXPECT_EQ(QDir(pageFolder).canonicalPath(), QDir(c.folder).canonicalPath());
        const QString baseName = TextReportBaseName(c.pipeId, c.dayMode, QDate(2026, 10, 5));
        EXPECT_EQ(baseName, QLatin1String(c.baseName));
        // A page of another report whose name begins alike.
        const QString other = QDir(pageFolder).filePath(baseName.left(12) + QStringLiteral("x1"));
        // For the long name the first 12 characters are "p12345678r2d", so deletion by a name cut
        // to 12 would take this file too.
        QFile(other).open(QIODevice::WriteOnly);

        ListRepViewer pageViewer;
        const TextReportPages pages = WriteTextReport(state, sources, {pageFolder, baseName, 1}, pageViewer);
        ASSERT_EQ(pages.count, 2);
        EXPECT_EQ(pageViewer.listRep.pages().baseName, baseName);
        EXPECT_TRUE(pageViewer.shown()[1].contains(QStringLiteral("ГРС Северная")));
        pageViewer.listRep.NextL->click();
        EXPECT_EQ(pageViewer.listRep.currentPage(), 2);
        EXPECT_TRUE(pageViewer.shown()[0].contains(QStringLiteral("Комплекс : ")));
        // Clicked while page 2 is displayed, yet page 1 has to go as well.
        pageViewer.listRep.Button1->click();
        EXPECT_FALSE(QFile::exists(pages.pagePath(1)));
        EXPECT_FALSE(QFile::exists(pages.pagePath(2)));
        EXPECT_TRUE(QFile::exists(other)) << "only the pages handed over are deleted";
    }
    // The variable holds for the whole process and names a folder that is removed together with
    // fallbackHome.
    qunsetenv("QUELMAR_HOME");
}

} // namespace
} // namespace qm::viewer::test
