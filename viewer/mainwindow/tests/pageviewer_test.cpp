// The text-report page viewer over pages that a small writer leaves as the report
// writers do: paging, printing each page into the print folder with its page count,
// deleting exactly the pages handed over, and an unreadable page.
#include "viewer/mainwindow/pageviewer.h"

#include "platform/codepage/codepage.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"
#include "testsupport/pdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// A page of `lines` body lines, ending with the page-number line: the page margin,
// the footer prefix of 82 blanks and the page word, then the number.
QStringList pageLines(int page, int lines, const QString &pageWord = QStringLiteral("лист"))
{
    QStringList text;
    // The title, the body lines and the page-number line make up the page, so 70 body lines give
    // 72 lines of text.
    text.append(QStringLiteral("     Суточный отчет по трубопроводу ГРС Север, страница %1").arg(page));
    for (int line = 1; line <= lines; ++line)
        text.append(QStringLiteral("     %1.03.24  Расход %2,5 м3  Давление 5,%3 МПа")
                        .arg(line, 2, 10, QLatin1Char('0'))
                        .arg(page * 1000 + line)
                        .arg(line));
    text.append(QString(kPageMargin + kFooterPrefixBlanks, QLatin1Char(' ')) + pageWord + QLatin1Char(' ') +
                QString::number(page));
    return text;
}

// ASSERT_TRUE returns from the function it stands in, which must therefore be void; a failed open
// ends this function but not its caller.
void writePage(const TextReportPages &pages, int page, const QStringList &lines)
{
    QFile file(pages.pagePath(page));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is opened without QIODevice::Text, so the CR LF pairs are written here by hand. The
    // last line ends with one too, and the viewer must not show an empty row for it.
    file.write(codepage::toCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// The fixture keeps printing and messages away from the desktop: boxes are answered and recorded
// by a hook, and the print folder is moved into the temporary folder through the environment.
class ViewerPageViewer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The hook answers OK at once, so a button click that reports something returns without a
        // person at the screen, and the text is kept for the checks.
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            messages.append(request.text);
            return ui::IDOK;
        });
        // The value has to be read before the next line overwrites it, as TearDown puts it back
        // for the tests that follow.
        printDir = qgetenv("QUELMAR_PRINT_DIR");
        qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(home.filePath(QStringLiteral("printed"))));
    }

    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        ui::setMessageBoxHook({});
        qputenv("QUELMAR_PRINT_DIR", printDir);
    }

    // `count` pages of 70 lines in a folder and under a base name of the writer's choice.
    TextReportPages writePages(const QString &folder, const QString &baseName, int count)
    {
        const TextReportPages pages{home.filePath(folder), baseName, count};
        // EXPECT is needed here, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QDir().mkpath(pages.folder));
        for (int page = 1; page <= count; ++page)
            writePage(pages, page, pageLines(page, 70));
        return pages;
    }

    QStringList printed() const
    {
        // Sorting by name lets a caller take files[page - 1] as the print of that page, which
        // holds while the page numbers have one digit.
        return QDir(home.filePath(QStringLiteral("printed")))
            .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    QStringList shown() const
    {
        QStringList lines;
        for (int row = 0; row < viewer.List1->count(); ++row)
            lines.append(viewer.List1->item(row)->text());
        return lines;
    }

    // Members are built in this order and destroyed in reverse: the application must exist before
    // the viewer, which is a widget, and the temporary folder outlives the viewer that reads from
    // it.
    QApplication &app = qm::test::application();
    QTemporaryDir home;
    TListRep viewer{UiLanguage::Russian};
    QStringList messages;
    QByteArray printDir;
};

TEST_F(ViewerPageViewer, PagesTurnAndTheButtonsFollow)
{
    viewer.setPages(writePages(QStringLiteral("TextReports"), QStringLiteral("Sutki"), 1));
    viewer.show();
    EXPECT_FALSE(viewer.PrevL->isEnabled());
    EXPECT_FALSE(viewer.NextL->isEnabled());
    EXPECT_EQ(shown(), pageLines(1, 70)) << "the page as written, no page count added";
    viewer.hide();

    // A second call with three pages must start again at page 1, which the disabled back button
    // shows.
    viewer.setPages(writePages(QStringLiteral("TextReports"), QStringLiteral("Sutki"), 3));
    viewer.show();
    EXPECT_FALSE(viewer.PrevL->isEnabled());
    EXPECT_TRUE(viewer.NextL->isEnabled());
    viewer.NextL->click();
    viewer.NextL->click();
    EXPECT_EQ(viewer.currentPage(), 3);
    EXPECT_FALSE(viewer.NextL->isEnabled());
    EXPECT_TRUE(viewer.PrevL->isEnabled());
    EXPECT_EQ(shown(), pageLines(3, 70));
    viewer.PrevL->click();
    viewer.PrevL->click();
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_FALSE(viewer.PrevL->isEnabled());
    EXPECT_TRUE(viewer.NextL->isEnabled());

    // The list is centred; the panel stands 2 pixels below it, at its left edge.
    EXPECT_NEAR(viewer.List1->geometry().center().x(), viewer.width() / 2, 1);
    EXPECT_EQ(viewer.Panel1->x(), viewer.List1->x());
    // QRect::bottom() is the last row inside the list, so + 1 gives the first row below it and + 2
    // the gap: a list from y 10 with height 100 has bottom 109 and puts the panel at 112.
    EXPECT_EQ(viewer.Panel1->y(), viewer.List1->geometry().bottom() + 1 + 2);
}

TEST_F(ViewerPageViewer, EachPagePrintsWholeWithItsPageCountAndIsDeleted)
{
    // A long base name in a folder other than "TextReports", beside files not handed over.
    const TextReportPages pages = writePages(QStringLiteral("c/summary"), QStringLiteral("SummaryMarch2024"), 3);
    // A file name is the base name followed by the page number: this one is SummaryMarch20244, one
    // past the count of 3, and the next is SummaryMarch1, whose base name begins the long one.
    // Deleting by a name pattern could take either.
    writePage(pages, 4, pageLines(4, 1));
    writePage({pages.folder, QStringLiteral("SummaryMarch"), 1}, 1, pageLines(1, 1));
    viewer.setPages(pages);
    viewer.show();
    viewer.Button3->click();

    EXPECT_FALSE(viewer.isVisible());
    const QStringList files = printed();
    // The loop below indexes files by page, so a wrong count has to end the test here.
    ASSERT_EQ(files.size(), 3) << files.join(u' ').toStdString();
    QStringList paths;
    for (const QString &file : files)
        paths.append(home.filePath(QStringLiteral("printed/") + file));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Отчеты записаны в файлы:\n") + paths.join(u'\n')})
        << "the files of the pages, told once";
    for (int page = 1; page <= 3; ++page) {
        QStringList pdfLines;
        // A report page may spread over several PDF sheets; their lines are joined before the
        // comparison, so where the sheets break does not matter.
        for (const QStringList &sheet : qm::test::pdfPages(home.filePath(QStringLiteral("printed/") + files[page - 1])))
            pdfLines += sheet;
        // simplified() trims each line and shrinks runs of blanks to one, so the footer of page 2
        // is expected as "лист 2 из 3".
        QStringList expected;
        for (const QString &line : pageLines(page, 70))
            expected.append(line.simplified());
        expected.last() += QStringLiteral(" из 3");
        EXPECT_EQ(pdfLines, expected) << "page " << page;
    }
    EXPECT_EQ(QDir(pages.folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"SummaryMarch1", "SummaryMarch20244"}))
        << "only the pages handed over are deleted";

    viewer.Button1->click();
    EXPECT_EQ(QDir(pages.folder).entryList(QDir::Files).size(), 2) << "exit afterwards deletes nothing";
}

TEST_F(ViewerPageViewer, AnUnreadablePageIsToldAndTheOthersPrint)
{
    const TextReportPages pages = writePages(QStringLiteral("TextReports"), QStringLiteral("Hour"), 3);
    ASSERT_TRUE(QFile::remove(pages.pagePath(2)));
    // A folder under the page's name exists but cannot be opened as a file, which makes the page
    // unreadable whatever rights the user has.
    ASSERT_TRUE(QDir().mkdir(pages.pagePath(2)));
    viewer.setPages(pages);
    viewer.show();
    viewer.NextL->click();
    EXPECT_EQ(viewer.List1->count(), 0) << "an unreadable page shows nothing";
    viewer.Button3->click();

    // Showing page 2 and printing the report give two messages together: the unreadable page
    // first, then the files written for pages 1 and 3.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Лист 2 отчета не прочитан")));
    EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Отчеты записаны в файлы:")))
        << messages.back().toStdString();
    EXPECT_EQ(printed().size(), 2);
    EXPECT_FALSE(QFile::exists(pages.pagePath(1)));
    EXPECT_FALSE(QFile::exists(pages.pagePath(3)));
}

TEST_F(ViewerPageViewer, OnlyTheRussianPageWordAtItsPlaceGetsTheCount)
{
    const QString footer = QString(kPageMargin + kFooterPrefixBlanks, QLatin1Char(' '));
    // Four cases: the word at the start of a line, the word at its place, the Ukrainian word at
    // that place, and the Russian word one blank too far right. The second alone becomes "лист 2
    // из 5".
    const QStringList lines{QStringLiteral("лист учета"), footer + QStringLiteral("лист 2"),
                            footer + QStringLiteral("аркуш 2"), footer + QStringLiteral(" лист 2")};
    EXPECT_EQ(withPageCount(lines, 5), (QStringList{lines[0], lines[1] + QStringLiteral(" из 5"), lines[2], lines[3]}));
}

TEST(ViewerReportList, APlainChoice)
{
    // Without a fixture to do it, the application has to be created here before the first widget.
    qm::test::application();
    TRepListD dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Отчеты"));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace qm::viewer
