// Menu captions from the caption table "Languag": the column of the interface
// language, rows in stored order, rows 40 and 49 passed over, and a table that is
// missing or short keeping the form's captions for the rows it lacks.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "viewer/mainwindow/menus.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>

#include <set>

namespace qm::viewer::test {
namespace {

using ViewerLanguageTable = ViewerWindowTest;

// Every item the table captions, with its row, the form's caption and what it shows.
struct Captioned {
    QString name;
    // Counted from 1. A menu entry whose row is not above zero takes no caption from the table and
    // is left out.
    int row;
    // Empty for the radio buttons, whose form captions are not listed with the controls.
    QString formCaption;
    QString shown;
};

// Pairs the static mapping with the texts the given window shows now, so it has to be called after
// the window is made. Menu entries come first, then the radio buttons.
std::vector<Captioned> captionedItems(TTarvenix &window)
{
    std::vector<Captioned> items;
    for (const MenuEntry &entry : menuEntries()) {
        if (entry.languageRow > 0)
            items.push_back({QLatin1String(entry.name), entry.languageRow, QString::fromUtf16(entry.caption),
                             actionOf(&window, entry.name)->text()});
    }
    for (const CaptionedControl &control : captionedControls()) {
        const auto *button = window.findChild<QRadioButton *>(QLatin1String(control.name));
        items.push_back({QLatin1String(control.name), control.languageRow, QString(), button->text()});
    }
    return items;
}

TEST_F(ViewerLanguageTable, EveryRowButTwoCaptionsSomething)
{
    // A set, because several items may share a row. Entries without a row add a zero or the like,
    // which the loop from 1 to 66 does not look at.
    std::set<int> rows;
    for (const MenuEntry &entry : menuEntries())
        rows.insert(entry.languageRow);
    for (const CaptionedControl &control : captionedControls())
        rows.insert(control.languageRow);
    for (int row = 1; row <= 66; ++row)
        EXPECT_EQ(rows.count(row), isUnusedLanguageRow(row) ? 0u : 1u) << "row " << row;
}

TEST_F(ViewerLanguageTable, TheEnglishColumnCaptionsEveryMappedItem)
{
    identifyComputer(QTime(10, 0));
    // The table is written before the window is made, as the captions are taken at the start. Each
    // row's text names its column and row, so row 12 reads "E12" in English.
    writeLanguageTable(66);
    const auto window = makeWindow(UiLanguage::English);
    for (const Captioned &item : captionedItems(*window))
        EXPECT_EQ(item.shown, QStringLiteral("E%1").arg(item.row)) << item.name.toStdString();
    EXPECT_EQ(actionOf(window.get(), "N35")->text(), QStringLiteral("Температура")) << "not in the table";
    const auto windowUk = makeWindow(UiLanguage::Ukrainian);
    EXPECT_EQ(actionOf(windowUk.get(), "N1")->text(), QStringLiteral("U1"));
}

TEST_F(ViewerLanguageTable, RowsFortyAndFortyNineChangeNothing)
{
    identifyComputer(QTime(10, 0));
    writeLanguageTable(66);
    const auto window = makeWindow(UiLanguage::English);
    // Goes through all the window's actions rather than the mapped ones, so a caption put on an
    // unmapped item would also be found.
    for (QAction *action : window->findChildren<QAction *>()) {
        EXPECT_NE(action->text(), QStringLiteral("E40")) << action->objectName().toStdString();
        EXPECT_NE(action->text(), QStringLiteral("E49")) << action->objectName().toStdString();
    }
}

TEST_F(ViewerLanguageTable, AMissingOrShortTableKeepsTheFormsCaptionsAndTheStartCompletes)
{
    identifyComputer(QTime(10, 0));
    // Minus one stands for no table at all and has to come first, because the table written for 30
    // would still be there in a later pass.
    for (const int rows : {-1, 30}) {
        SCOPED_TRACE(rows);
        if (rows > 0)
            writeLanguageTable(rows);
        // Removes the file the previous pass left, so the check at the end proves that this start
        // wrote it.
        QFile::remove(requestFile());
        LogCapture log(lcViewer());
        const auto window = makeWindow(UiLanguage::English);
        for (const Captioned &item : captionedItems(*window)) {
            // With 30 rows, row 30 shows "E30" and row 31 keeps the form's caption. With -1 no row
            // qualifies, so the form's captions are expected throughout.
            const QString expected = item.row <= rows ? QStringLiteral("E%1").arg(item.row) : item.formCaption;
            // Radio buttons beyond the table's end have no caption to compare with here. RadioMon
            // is checked by its literal text below instead.
            if (!expected.isEmpty()) {
                EXPECT_EQ(item.shown, expected) << item.name.toStdString();
            }
        }
        EXPECT_EQ(window->findChild<QRadioButton *>(QStringLiteral("RadioMon"))->text(),
                  QStringLiteral("Информация за месяц"));
        EXPECT_TRUE(log.contains(QStringLiteral("menu captions stay as the form has them")));
        EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0')) << "the start went on to its end";
    }
}

} // namespace
} // namespace qm::viewer::test
