// The report-style list: rows and columns inserted at clamped indexes, cells set
// one by one, nothing editable, whole rows selected.
#include "platform/ui/reportlist.h"
#include "testsupport/application.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

// Contents given as whole rows of texts.
void setRows(ReportList &list, const QList<ReportList::Column> &columns, const QList<QStringList> &rows)
{
    // A null pointer stands for a cell without text, which is how a row shorter than the column
    // list leaves its last cells empty. The other pointers lead into `rows`, so `rows` must live
    // through the call.
    list.setContents(columns, int(rows.size()),
                     [&rows](int row, int column) { return column < rows[row].size() ? &rows[row][column] : nullptr; });
}

TEST(ReportList, RowsAndColumnsGoWhereAskedAndCellsOutsideAreIgnored)
{
    test::application();
    ReportList list;
    EXPECT_EQ(list.insertCaptionedColumn(0, 40, QStringLiteral("B")), 0);
    // -3 is clamped to 0, so A goes in front of B. With two columns present, 9 is clamped to 2, so
    // C goes last and the captions read ABC.
    EXPECT_EQ(list.insertCaptionedColumn(-3, 30, QStringLiteral("A")), 0);
    EXPECT_EQ(list.insertCaptionedColumn(9, 20, QStringLiteral("C")), 2);
    EXPECT_EQ(list.caption(0) + list.caption(1) + list.caption(2), QStringLiteral("ABC"));
    // B moved from index 0 to 1 and took its width of 40 along.
    EXPECT_EQ(list.columnWidth(1), 40);

    EXPECT_EQ(list.appendRow(), 0);
    // One row exists, so 7 is clamped to 1. The -1 after it becomes 0 and moves both earlier rows
    // down.
    EXPECT_EQ(list.insertEmptyRow(7), 1);
    EXPECT_EQ(list.insertEmptyRow(-1), 0);
    // With three rows and three columns the last valid index is 2. The two calls after this one
    // use 3, just past the end, and must neither fail nor add a row or column.
    list.setCell(2, 1, QStringLiteral("last"));
    list.setCell(3, 0, QStringLiteral("no such row"));
    list.setCell(0, 3, QStringLiteral("no such column"));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.cell(2, 1), QStringLiteral("last"));
    EXPECT_TRUE(list.cell(2, 0).isEmpty()) << "a cell left unset is empty";
    EXPECT_EQ(list.item(2, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST(ReportList, ContentsSetAtOnceReplaceTheRowsAndColumnsBefore)
{
    test::application();
    ReportList list;
    list.insertCaptionedColumn(0, 40, QStringLiteral("old"));
    // appendRow() returns the index of the new row, which serves at once as the row to fill.
    list.setCell(list.appendRow(), 0, QStringLiteral("old cell"));
    list.setCell(list.appendRow(), 0, QStringLiteral("old cell"));

    // The first row brings three texts for two columns, so its third text is dropped; the second
    // row brings only one.
    setRows(list, {{30, QStringLiteral("Date")}, {ReportList::kFitCaption, QStringLiteral("Volume")}},
            {{QStringLiteral("05.03"), QStringLiteral("12,5"), QStringLiteral("past the last column")},
             {QStringLiteral("06.03")}});
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.caption(0) + list.caption(1), QStringLiteral("DateVolume"));
    EXPECT_EQ(list.columnWidth(0), 30);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cell(0, 1), QStringLiteral("12,5"));
    EXPECT_EQ(list.cell(1, 0), QStringLiteral("06.03"));
    EXPECT_TRUE(list.cell(1, 1).isEmpty()) << "a short row leaves its last cells empty";
    EXPECT_EQ(list.item(0, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // An empty row list is valid: the rows go, but the new column is still set.
    setRows(list, {{30, QStringLiteral("Date")}}, {});
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.columnCount(), 1);
}

TEST(ReportList, ContentsOfTheSameShapeKeepNothingOfTheContentsBefore)
{
    test::application();
    ReportList list;
    const QList<ReportList::Column> columns{{30, QStringLiteral("Date")}, {40, QStringLiteral("Volume")}};
    // Both tables are two rows by two columns, so cells could be reused from one to the next.
    // Whatever they carried besides their text must be cleared all the same.
    setRows(list, columns,
            {{QStringLiteral("05.03"), QStringLiteral("12,5")}, {QStringLiteral("06.03"), QStringLiteral("13,5")}});
    list.item(0, 1)->setForeground(Qt::red);
    // Sets the text the cell already has. If that text were remembered past the new contents, the
    // same call at the end of the test would pass for no change and the view would not be told.
    list.item(1, 0)->setText(QStringLiteral("06.03"));
    list.selectRow(1);

    setRows(list, columns, {{QStringLiteral("07.03"), QStringLiteral("14,5")}, {QStringLiteral("08.03")}});
    // The three cells are joined without a separator: 07.03, then 14,5, then 08.03.
    EXPECT_EQ(list.cell(0, 0) + list.cell(0, 1) + list.cell(1, 0), QStringLiteral("07.0314,508.03"));
    EXPECT_TRUE(list.cell(1, 1).isEmpty()) << "a shorter row leaves no text of the row before";
    EXPECT_FALSE(list.item(0, 1)->data(Qt::ForegroundRole).isValid()) << "a cell's colour goes with its contents";
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // Qt keeps the current cell apart from the selection, so an empty selection does not prove
    // this one.
    EXPECT_EQ(list.currentRow(), -1);

    int changes = 0;
    // Connected only after the contents are set, so the count covers the single setText() below.
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    list.item(1, 0)->setText(QStringLiteral("06.03"));
    EXPECT_EQ(list.cell(1, 0), QStringLiteral("06.03"));
    EXPECT_EQ(changes, 1) << "a text set again, as it was before the new contents, is told to the view";
}

TEST(ReportList, WholeRowsAreSelectedAndNothingIsEditable)
{
    test::application();
    ReportList several;
    ReportList one(nullptr, ReportList::Selection::Single);
    EXPECT_EQ(several.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(one.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(one.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(one.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(ReportList, FittedColumnsTakeTheWidthOfTheirCellsOrOfTheirCaption)
{
    test::application();
    ReportList list;
    const QString longCaption = QStringLiteral("A caption much wider than its cells");
    const QString longCell = QStringLiteral("a cell much wider than its caption, 12345.678");
    // One column of each kind: fitted to its cells, fitted to its caption, and fixed at 70 pixels.
    list.insertCaptionedColumn(0, ReportList::kFitContents, QStringLiteral("Q"));
    list.insertCaptionedColumn(1, ReportList::kFitCaption, longCaption);
    list.insertCaptionedColumn(2, 70, QStringLiteral("fixed"));
    const int captionWidth = list.columnWidth(1);
    // The "- 1" turns "greater than" into "at least": the column may be exactly as wide as the
    // caption's text.
    EXPECT_GT(captionWidth, list.horizontalHeader()->fontMetrics().horizontalAdvance(longCaption) - 1)
        << "sized to the caption as soon as it is inserted";

    // Row 0 holds "1" and row 1 the long text, so a width taken from the first row alone would be
    // too small.
    for (int row = 0; row < 2; ++row) {
        list.appendRow();
        for (int column = 0; column < 3; ++column)
            list.setCell(row, column, row == 1 ? longCell : QStringLiteral("1"));
    }
    list.fitColumnWidths();
    const int cellWidth = list.fontMetrics().horizontalAdvance(longCell);
    EXPECT_GE(list.columnWidth(0), cellWidth) << "the widest cell fits";
    // The upper bound leaves 40 pixels for margins and catches a column that fits only because it
    // is far too wide.
    EXPECT_LT(list.columnWidth(0), cellWidth + 40);
    EXPECT_EQ(list.columnWidth(1), captionWidth) << "cells do not widen a column sized to its caption";
    EXPECT_EQ(list.columnWidth(2), 70);

    // The insertion moves the column fitted to its cells from index 0 to 1. A fit mode kept by
    // index would now widen the new 50 pixel column instead.
    list.insertCaptionedColumn(0, 50, QStringLiteral("new first"));
    list.fitColumnWidths();
    EXPECT_GE(list.columnWidth(1), cellWidth) << "the fit mode moves with its column";
    EXPECT_EQ(list.columnWidth(0), 50);
}

TEST(ReportList, ColumnsWidenedToTheirTextCutNeitherCaptionNorCell)
{
    test::application();
    ReportList list;
    // With this on, a width in pixels is a lower limit: the 30 of the first column must grow to
    // hold "05.03.2024", while the 200 of the last is enough and stays.
    list.widenColumnsToText();
    const QString wideCell = QStringLiteral("12345,678*");
    const QString wideCaption = QStringLiteral("V(с.у.),тыс.м3");
    setRows(list,
            {{30, QStringLiteral("Дата")}, {ReportList::kFitCaption, QStringLiteral("Ав")}, {40, wideCaption},
             {ReportList::kFitContents, QStringLiteral("Длит. измер. авар. сит.")}, {200, QStringLiteral("Вм")}},
            {{QStringLiteral("05.03.2024"), wideCell, QStringLiteral("1"), QStringLiteral("09:15:00")},
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}});
    list.fitColumnWidths();
    const QFontMetrics cells = list.fontMetrics();
    const QFontMetrics captions = list.horizontalHeader()->fontMetrics();
    for (int column = 0; column < list.columnCount(); ++column) {
        SCOPED_TRACE(list.caption(column).toStdString());
        // Strictly greater, so at least one pixel is left beside the text.
        EXPECT_GT(list.columnWidth(column), captions.horizontalAdvance(list.caption(column)));
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_GT(list.columnWidth(column), cells.horizontalAdvance(list.cell(row, column)));
    }
    EXPECT_EQ(list.columnWidth(4), 200) << "a column wide enough keeps its width";
}

TEST(ReportList, AFittedColumnIsAsWideAsItsWidestCellExactly)
{
    test::application();
    // Columns whose widest cell is not the longest, comes late, is kerned ("AV",
    // "To"), or is of a script outside the pair widths (Greek).
    const QList<QStringList> columns = {
        {QStringLiteral("  1111,1"), QStringLiteral("  8888,8"), QStringLiteral("11111,11"), QStringLiteral("  1234,5")},
        {QStringLiteral("iiiiiiii"), QStringLiteral("WW"), QStringLiteral("iii")},
        {QStringLiteral("AVAVAV"), QStringLiteral("AAVVAA"), QStringLiteral("ToToTo"), QStringLiteral("TTooTT")},
        {QStringLiteral("Длит. сит."), QStringLiteral("Ж,Ш"), QStringLiteral("ЖЖЖЖЖ")},
        {QStringLiteral("ab"), QStringLiteral("ΩΩΩΩ"), QStringLiteral("abc")},
    };
    // The columns hold three or four cells, so the table takes the longest, four rows, and the
    // shorter columns end in empty cells.
    int rows = 0;
    for (const QStringList &cells : columns)
        rows = std::max(rows, int(cells.size()));
    ReportList list;
    QList<ReportList::Column> layout;
    // The captions are empty, so the widths can come only from the cells.
    for (qsizetype column = 0; column < columns.size(); ++column)
        layout.append({ReportList::kFitContents, QString()});
    // The test data is stored by column, hence the index order [column][row].
    list.setContents(layout, rows, [&columns](int row, int column) {
        return row < columns[column].size() ? &columns[column][row] : nullptr;
    });
    list.fitColumnWidths();
    for (qsizetype column = 0; column < columns.size(); ++column) {
        int widest = 0;
        for (const QString &cell : columns[column])
            widest = std::max(widest, list.fontMetrics().horizontalAdvance(cell));
        // 12 is the fixed allowance added to the widest text: a text of 50 pixels gives a column
        // of 62. Equality also catches a width that was only estimated, for instance by adding up
        // single letters without kerning.
        EXPECT_EQ(list.columnWidth(int(column)), widest + 12) << columns[column].join(u'|').toStdString();
    }
}

} // namespace
} // namespace qm::ui
