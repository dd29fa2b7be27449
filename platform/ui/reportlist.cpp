#include "platform/ui/reportlist.h"

#include <QHeaderView>

#include <algorithm>

namespace qm::ui {

ReportList::ReportList(QWidget *parent, Selection selection) : QTableWidget(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Columns keep the pixel widths the views give, down to the 1-pixel ones.
    horizontalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(selection == Selection::Single ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
}

int ReportList::insertEmptyRow(int row)
{
    const int at = std::clamp(row, 0, rowCount());
    insertRow(at);
    return at;
}

void ReportList::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItem(row, column, item);
}

QString ReportList::cell(int row, int column) const
{
    const QTableWidgetItem *at = item(row, column);
    return at ? at->text() : QString();
}

QString ReportList::caption(int column) const
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

int ReportList::insertCaptionedColumn(int index, int width, const QString &caption)
{
    const int at = std::clamp(index, 0, columnCount());
    insertColumn(at);
    setHorizontalHeaderItem(at, new QTableWidgetItem(caption));
    setColumnWidth(at, width);
    return at;
}

} // namespace qm::ui
