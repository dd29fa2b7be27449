#include "platform/ui/reportlist.h"

#include <QHeaderView>

#include <algorithm>

namespace qm::ui {

namespace {

// Where a column keeps the width it was inserted with.
constexpr int kRequestedWidthRole = Qt::UserRole + 1;
// Room on both sides of a caption or cell text.
constexpr int kTextMargins = 12;

} // namespace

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
    auto *header = new QTableWidgetItem(caption);
    header->setData(kRequestedWidthRole, width);
    setHorizontalHeaderItem(at, header);
    if (width >= 0)
        setColumnWidth(at, width);
    else
        fitColumn(at);
    return at;
}

void ReportList::fitColumnWidths()
{
    for (int column = 0; column < columnCount(); ++column)
        fitColumn(column);
}

void ReportList::fitColumn(int column)
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    if (!header)
        return;
    const int requested = header->data(kRequestedWidthRole).toInt();
    if (requested == kFitCaption) {
        setColumnWidth(column, horizontalHeader()->fontMetrics().horizontalAdvance(header->text()) + kTextMargins);
    } else if (requested == kFitContents) {
        int widest = 0;
        for (int row = 0; row < rowCount(); ++row)
            widest = std::max(widest, fontMetrics().horizontalAdvance(cell(row, column)));
        setColumnWidth(column, widest + kTextMargins);
    }
}

} // namespace qm::ui
