// The caption table "Languag": its Russian column holds the captions the main
// window gives the items of each row, and a table short of a row is refused.
#include "common/types/typessource.h"
#include "viewer/mainwindow/menus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::types {
namespace {

// The layout of the table named "Languag", as a reference into the list that typesLayouts() gives.
// That list must contain the table, because the search result is dereferenced directly.
const TypesLayout &languag()
{
    const auto found = std::find_if(typesLayouts().begin(), typesLayouts().end(),
                                    [](const TypesLayout &layout) { return layout.table == QLatin1String("Languag"); });
    return *found;
}

// The path of the table's source text; QUELMAR_SOURCE_DIR must point at the source tree when the
// test runs.
QString sourceOf(const TypesLayout &layout)
{
    return sourceFile(qEnvironmentVariable("QUELMAR_SOURCE_DIR") + QStringLiteral("/common/types/source"), layout);
}

// The item whose caption a row holds: where a row captions several items of other
// captions, the one the caption table of the viewer's menus names last.
struct RowItem {
    // The key of the row in the table, which the menu entry must repeat as its languageRow.
    int row;
    // Compared with the names in viewer::menuEntries(), so a menu item renamed there must be
    // renamed here too.
    const char *name;
};

// 62 of the 66 rows: 42 and 43 belong to the radio buttons, and 40 and 49 hold no caption. The
// test checks those four separately.
constexpr RowItem kRowItems[] = {
    {1, "N1"},
    {2, "N2"},
    {3, "N16"},
    {4, "N17"},
    {5, "Alarms"},
    {6, "Interventions"},
    {7, "N20"},
    {8, "N8"},
    {9, "N10"},
    {10, "N88"},
    {11, "N11"},
    {12, "N12"},
    {13, "N13"},
    {14, "N14"},
    {15, "Extract"},
    {16, "N_Graf1"},
    {17, "DayInfo"},
    {18, "N24"},
    {19, "AddObject"},
    {20, "N26"},
    {21, "N27"},
    {22, "DeleteObject"},
    {23, "Save"},
    {24, "N30"},
    {25, "N32"},
    {26, "N34"},
    {27, "N37"},
    {28, "N38"},
    {29, "N39"},
    {30, "N40"},
    {31, "N41"},
    {32, "N42"},
    {33, "OperHour"},
    {34, "N47"},
    {35, "OperMgn"},
    {36, "N52"},
    {37, "N53"},
    {38, "N55"},
    {39, "N56"},
    {41, "N50"},
    {44, "LiveWindows"},
    {45, "N62"},
    {46, "N63"},
    {47, "DailyAlarmData"},
    {48, "N67"},
    {50, "MonthlyData"},
    {51, "PopMonthly"},
    {52, "N51"},
    {53, "N89"},
    {54, "N90"},
    {55, "Settings"},
    {56, "N57"},
    {57, "N65"},
    {58, "N61"},
    {59, "N82"},
    {60, "N85"},
    {61, "Zapros"},
    {62, "N93"},
    {63, "SecurityArchive"},
    {64, "Excel1"},
    {65, "N94"},
    {66, "EscExit"},
};

TEST(TypesParamListsLanguag, TheRussianColumnHoldsTheMainWindowsCaptionOfEachRow)
{
    // Keyed by row number, so a repeated number would replace the earlier caption and leave the
    // map short of 66.
    QMap<int, QString> russian;
    for (const TypesRow &row : readTypesSource(languag(), sourceOf(languag())))
        russian.insert(int(row.keys.first()), row.texts.first());
    // An ASSERT, because QMap::value returns an empty string for an absent row, which the checks
    // of rows 40 and 49 could not tell from a blank caption.
    ASSERT_EQ(russian.size(), 66);
    for (const RowItem &item : kRowItems) {
        const auto entry = std::find_if(viewer::menuEntries().begin(), viewer::menuEntries().end(),
                                        [&](const viewer::MenuEntry &e) { return qstrcmp(e.name, item.name) == 0; });
        // Must stop the test here, as the next lines dereference the entry.
        ASSERT_NE(entry, viewer::menuEntries().end()) << item.name;
        // Checks the link in both directions: the menu item names this row, and the row holds the
        // item's caption.
        EXPECT_EQ(entry->languageRow, item.row) << item.name;
        EXPECT_EQ(russian.value(item.row), QString::fromUtf16(entry->caption)) << "row " << item.row;
    }
    // The two radio buttons of the period, which the form captions itself.
    EXPECT_EQ(russian.value(42), QStringLiteral("Информация за день"));
    EXPECT_EQ(russian.value(43), QStringLiteral("Информация за месяц"));
    EXPECT_EQ(russian.value(40), QString());
    EXPECT_EQ(russian.value(49), QString());
}

TEST(TypesParamListsLanguag, ATableShortOfARowIsRefused)
{
    QFile full(sourceOf(languag()));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // Bytes are split and joined again with the same separator, so apart from the removed line the
    // text is unchanged.
    QList<QByteArray> lines = full.readAll().split('\n');
    // Index 30 is the 31st line, well inside the table, so the gap is not at its end.
    lines.removeAt(30);
    QTemporaryDir dir;
    QFile shorter(QDir(dir.path()).filePath(QStringLiteral("Languag.tsv")));
    ASSERT_TRUE(shorter.open(QIODevice::WriteOnly));
    shorter.write(lines.join('\n'));
    // Closing writes out the buffered text before readTypesSource opens the file by name.
    shorter.close();
    try {
        readTypesSource(languag(), shorter.fileName());
        // Reached only if nothing was thrown; without it a reader that takes the short table would
        // pass.
        ADD_FAILURE() << "65 rows were taken";
    } catch (const SourceError &error) {
        // Only the end of the message is compared, so what stands before the two counts may vary.
        EXPECT_TRUE(error.message().endsWith(QLatin1String("65 rows, the table must have 66")))
            << qPrintable(error.message());
    }
}

} // namespace
} // namespace qm::types
