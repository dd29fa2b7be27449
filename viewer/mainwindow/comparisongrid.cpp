/*
 * Puts a formatting layer over a source table: display values after the first column become fixed
 * three-decimal text, and column titles come from a caption list. Other roles and row headers pass
 * through unchanged.
 */
#include "viewer/mainwindow/comparisongrid.h"

#include "platform/format/formatfloat.h"

namespace qm::viewer {

ComparisonGridModel::ComparisonGridModel(QStringList captions, QObject *parent)
    : QIdentityProxyModel(parent), captions_(std::move(captions))
{
}

QVariant ComparisonGridModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole || index.column() == 0 || value.isNull())
        return value;
    return format::formatFloat(QStringLiteral("#0.000"), value.toDouble());
}

QVariant ComparisonGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < captions_.size())
        return captions_.at(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace qm::viewer
