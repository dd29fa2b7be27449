#pragma once

#include "platform/tables/table.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <vector>

namespace qm::tables {

// An editable item model over an open table, for grids whose cells the operator
// edits in place. Model rows are the table's rows (its filter applied) in table
// order, read when the model is made; columns are its fields. Editing a cell puts
// that row into edit state (Table::edit) and sets the field; the row is stored by
// post(), or when a cell of another row is edited, as a grid stores the row it
// leaves. A value the field refuses (Error(Invalid) of the table layer) is not
// taken: setData() gives false, refused() names the reason and the row stays in
// edit with its earlier values. A row appended at the end is a blank row in edit
// that joins the table when it is posted; cancel() drops it again, and so does
// dropUntouchedAppend() while no value in it was changed. Meant for the small tables
// that grids edit: moving to a row walks the table from its first row.
class TableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit TableModel(Table table, QObject *parent = nullptr);

    Table &table() { return table_; }

    // Columns the operator may not change.
    void setReadOnly(int column, bool readOnly = true);
    // True when nothing waits to be stored; false, with refused() told, when the table
    // refuses the row, which then stays in edit.
    bool post();
    // Drops the changes of the row in edit; an appended row goes.
    void cancel();
    // The row in edit, or -1.
    int editedRow() const { return editedRow_; }

    // Stores the row in edit, then adds a blank row at the end in edit; its index,
    // or -1 when the row in edit was refused.
    int appendRow();
    // Drops the appended row while no value in it was changed, as a grid does when
    // the operator leaves a new row empty; true when it was dropped.
    bool dropUntouchedAppend();
    // Stores the row in edit, then deletes `count` rows from `row` in the table;
    // false, with refused() told, when the table refuses.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display and edit roles: the typed value, a null QVariant for a blank field.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Column titles are the field names until setHeaderData() gives others.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

  signals:
    void refused(const QString &reason);

  private:
    void load();
    void endEdit();
    bool beginEdit(int row);
    bool moveTo(int row);
    void readRow(int row);
    bool refuse(const QString &reason);

    Table table_;
    std::vector<QVariantList> rows_;
    QStringList titles_;
    QSet<int> readOnly_;
    int editedRow_ = -1;
    bool appending_ = false; // the row in edit is new
    bool touched_ = false;   // a value was set in the row in edit
};

} // namespace qm::tables
