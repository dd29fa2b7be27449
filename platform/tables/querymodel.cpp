/*
 * Shows a query's result in Qt views: refresh() runs the query and reads its rows in, and the
 * views' calls are then answered from the stored rows.
 */
#include "platform/tables/querymodel.h"

namespace qm::tables {

QueryModel::QueryModel(Query query, QObject *parent) : QAbstractTableModel(parent), query_(std::move(query)) {}

void QueryModel::refresh()
{
    beginResetModel();
    try {
        // A grid keeps its rows: the table is let go at once.
        query_.open();
        query_.readAll();
    } catch (...) {
        // The reset is closed on failure too, since views wait for its end; the error then goes on
        // to the caller.
        endResetModel();
        throw;
    }
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of a cell, and a table has none.
    return parent.isValid() ? 0 : static_cast<int>(query_.rowCount());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : query_.columnCount();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return query_.field(index.row(), index.column()).asVariant();
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < query_.columnCount() ? QVariant(query_.columns()[section].name) : QVariant();
}

} // namespace qm::tables
