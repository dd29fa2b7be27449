#pragma once

#include "platform/tables/querymodel.h"

#include <QColor>
#include <QIdentityProxyModel>

#include <optional>

// A grid's view of a work table read through a query: the texts, colours and
// captions of its cells come from the window that shows it, by field name.
namespace qm::viewer {

class WorkTableGrid : public QIdentityProxyModel {
  public:
    WorkTableGrid(tables::QueryModel *query, QObject *parent) : QIdentityProxyModel(parent), query_(query)
    {
        setSourceModel(query);
    }

    // The table's field of a grid column; empty beyond them.
    QString field(int column) const
    {
        const tables::Query &rows = query_->query();
        return column >= 0 && column < rows.columnCount() ? rows.columns().at(column).name : QString();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return cellText(index.row(), field(index.column()), value(index.row(), index.column()));
        if (role == Qt::ForegroundRole) {
            if (const std::optional<QColor> colour = cellColour(index.row(), field(index.column())))
                return *colour;
            return {};
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            if (const std::optional<QString> text = caption(field(section)))
                return *text;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

  protected:
    // The typed value of a cell, by column or by field name.
    QVariant value(int row, int column) const { return query_->data(query_->index(row, column), Qt::DisplayRole); }
    QVariant value(int row, QStringView name) const { return value(row, query_->query().columnIndex(name)); }

    virtual QString cellText(int row, const QString &field, const QVariant &value) const = 0;
    // None: the grid's own colour.
    virtual std::optional<QColor> cellColour(int row, const QString &field) const = 0;
    virtual std::optional<QString> caption(const QString &field) const = 0;

  private:
    tables::QueryModel *query_;
};

} // namespace qm::viewer
