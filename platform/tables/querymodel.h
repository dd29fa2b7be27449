#pragma once

#include "platform/tables/query.h"

#include <QAbstractTableModel>

namespace qm::tables {

// A read-only item model over the rows of a query, for grids. refresh() runs the
// query again (errors reach the caller) and resets the model.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit QueryModel(Query query, QObject *parent = nullptr);

    Query &query() { return query_; }
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display and edit roles: the typed value (int, qlonglong, double, bool, QString,
    // QTime, QDateTime), a null QVariant for a blank field.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    Query query_;
};

} // namespace qm::tables
