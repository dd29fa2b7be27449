// The archive contents: sixteen tables' archives of one month make one entry; other
// names are left out; entries sorted, in four columns.
#include "viewer/mainwindow/archivecontents.h"

#include "testsupport/application.h"
#include "viewer/core/archivemonths.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// An empty file is enough, since the listing is tested on file names alone.
void touch(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ViewerArchiveContents, SixteenTablesOfOneMonthGiveOneEntry)
{
    QTemporaryDir arc;
    // Some table names end in digits themselves, so the month has to come from the four digits
    // after the underscore: sutavar36_0305.rar gives 03.05.
    for (const char *table : {"avar", "vmesh", "sutki", "sut38", "rour", "rou45", "hour1", "diag23", "audi23",
                              "calibr23", "mgnv23", "houp23", "days23", "sutavar", "sutavar36", "sutavar38"})
        touch(arc.path(), QLatin1String(table) + QStringLiteral("_0305.rar"));
    // Each name breaks one part of the pattern: the table name, the extension, a month of 13, or
    // the count of digits. Three carry 0405, a month that no valid file here has, so accepting one
    // would show up as an extra entry.
    for (const char *foreign : {"notes.rar", "sutki_0305.zip", "sutki_1305.rar", "sutki_03.rar", "_0405.rar",
                                "sutki_0405.rar.part", "sutki_04055.rar"})
        touch(arc.path(), QLatin1String(foreign));
    EXPECT_EQ(archivedMonths(arc.path()), QStringList{"03.05"});

    // The extension counts in capitals too. December 2004 comes last although it is the earliest
    // month, because the texts begin with the month.
    touch(arc.path(), QStringLiteral("sutki_1204.RAR"));
    touch(arc.path(), QStringLiteral("avar_0105.rar"));
    EXPECT_EQ(archivedMonths(arc.path()), (QStringList{"01.05", "03.05", "12.04"})) << "sorted as texts";
    EXPECT_TRUE(archivedMonths(arc.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(ViewerArchiveContents, TheWindowListsTheFolderAsItStandsWhenShown)
{
    qm::test::application();
    QTemporaryDir arc;
    QString folder = arc.filePath(QStringLiteral("none"));
    // The folder is captured by reference, so the assignment further down reaches this same
    // window. Its second showing must therefore read the folder again rather than keep the empty
    // list.
    TContext context(UiLanguage::Ukrainian, [&] { return folder; });
    context.show();
    EXPECT_EQ(context.windowTitle(), QStringLiteral("Змiст архiву"));
    EXPECT_EQ(context.Button1->text(), QStringLiteral("Вихiд"));
    EXPECT_EQ(context.ListBox1->count(), 0);
    context.hide();

    folder = arc.path();
    for (const char *name : {"sutki_0305.rar", "avar_0305.rar", "hour1_1104.rar"})
        touch(folder, QLatin1String(name));
    context.show();
    ASSERT_EQ(context.ListBox1->count(), 2);
    EXPECT_EQ(context.ListBox1->item(0)->text(), "03.05");
    EXPECT_EQ(context.ListBox1->item(1)->text(), "11.04");
    // A quarter of the viewport in whole pixels makes the four columns; the division drops any
    // remainder.
    EXPECT_EQ(context.ListBox1->gridSize().width(), context.ListBox1->viewport()->width() / 4);
    context.Button1->click();
    EXPECT_FALSE(context.isVisible());
}

} // namespace
} // namespace qm::viewer
