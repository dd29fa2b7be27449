#include "platform/ui/reportlist.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace qm::ui {

namespace {

// Where a column keeps the width it was inserted with.
constexpr int kRequestedWidthRole = Qt::UserRole + 1;
// Room on both sides of a caption or cell text.
constexpr int kTextMargins = 12;

// A cell left-aligned unless told otherwise, without the alignment stored in each of
// the thousands of cells of a list.
class Cell : public QTableWidgetItem {
  public:
    explicit Cell(const QString &text) : QTableWidgetItem(text) {}

    QVariant data(int role) const override
    {
        QVariant value = QTableWidgetItem::data(role);
        if (role == Qt::TextAlignmentRole && !value.isValid())
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return value;
    }
};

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
    setItem(row, column, new Cell(text));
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
    setCaption(at, width, caption);
    return at;
}

void ReportList::setContents(const QList<Column> &columns, const QList<QStringList> &rows)
{
    setRowCount(0);
    setColumnCount(0);
    setColumnCount(int(columns.size()));
    for (int column = 0; column < columnCount(); ++column)
        setCaption(column, columns[column].width, columns[column].caption);
    setRowCount(int(rows.size()));
    if (rows.isEmpty() || columns.isEmpty())
        return;
    {
        // The view hears of the cells once, below, not once a cell.
        const QSignalBlocker quiet(model());
        for (int row = 0; row < rowCount(); ++row) {
            const QStringList &texts = rows[row];
            for (int column = 0; column < std::min(int(texts.size()), columnCount()); ++column)
                setItem(row, column, new Cell(texts[column]));
        }
    }
    emit model()->dataChanged(model()->index(0, 0), model()->index(rowCount() - 1, columnCount() - 1));
}

void ReportList::setCaption(int column, int width, const QString &caption)
{
    auto *header = new QTableWidgetItem(caption);
    header->setData(kRequestedWidthRole, width);
    setHorizontalHeaderItem(column, header);
    if (width >= 0)
        setColumnWidth(column, width);
    else
        fitColumn(column);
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
