/*
 * Shows a HistoryList as a flat table of text cells and turns clicks on the column titles into
 * sorts of that list. The view keeps no order of its own: a click sorts the shared list, and
 * showList() then builds the items again from its rows, so whatever else reads the list sees the
 * same order.
 */
#include "pollhistory/lumetraview.h"

#include "pollhistory/texts.h"

#include <QHeaderView>

namespace qm::pollhistory {

namespace {
constexpr std::array<int, kColumnCount> kColumnWidths{40, 110, 90, 20, 90, 20, 90, 20, 95, 20, 90, 20};
}

CLumetraView::CLumetraView(HistoryList &list, QWidget *parent) : QTreeWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("CLumetraView"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false); // the list sorts itself, by its own keys

    QStringList titles;
    for (QStringView title : text::kColumnTitles)
        titles.append(title.toString());
    setHeaderLabels(titles);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    for (int column = 0; column < kColumnCount; ++column)
        header()->resizeSection(column, kColumnWidths[column]);
    connect(header(), &QHeaderView::sectionClicked, this, &CLumetraView::sortByColumn);
}

void CLumetraView::showList()
{
    // This deletes the old items, and the user's selection goes with them on each refresh or sort.
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(int(m_list.rows().size()));
    for (const HistoryRow &row : m_list.rows()) {
        QStringList cells;
        for (const QString &cell : row.cells)
            cells.append(cell);
        // Text i lands in column i, so a row's cells must follow the order of the titles and
        // widths.
        items.append(new QTreeWidgetItem(cells));
    }
    addTopLevelItems(items);
}

void CLumetraView::sortByColumn(int column)
{
    m_list.sortByColumn(column);
    showList();
}

} // namespace qm::pollhistory
