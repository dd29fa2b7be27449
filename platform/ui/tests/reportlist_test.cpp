// The report-style list: rows and columns inserted at clamped indexes, cells set
// one by one, nothing editable, whole rows selected.
#include "platform/ui/reportlist.h"
#include "testsupport/application.h"

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

TEST(ReportList, RowsAndColumnsGoWhereAskedAndCellsOutsideAreIgnored)
{
    test::application();
    ReportList list;
    EXPECT_EQ(list.insertCaptionedColumn(0, 40, QStringLiteral("B")), 0);
    EXPECT_EQ(list.insertCaptionedColumn(-3, 30, QStringLiteral("A")), 0);
    EXPECT_EQ(list.insertCaptionedColumn(9, 20, QStringLiteral("C")), 2);
    EXPECT_EQ(list.caption(0) + list.caption(1) + list.caption(2), QStringLiteral("ABC"));
    EXPECT_EQ(list.columnWidth(1), 40);

    EXPECT_EQ(list.appendRow(), 0);
    EXPECT_EQ(list.insertEmptyRow(7), 1);
    EXPECT_EQ(list.insertEmptyRow(-1), 0);
    list.setCell(2, 1, QStringLiteral("last"));
    list.setCell(3, 0, QStringLiteral("no such row"));
    list.setCell(0, 3, QStringLiteral("no such column"));
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.cell(2, 1), QStringLiteral("last"));
    EXPECT_TRUE(list.cell(2, 0).isEmpty()) << "a cell left unset is empty";
    EXPECT_EQ(list.item(2, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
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

} // namespace
} // namespace qm::ui
