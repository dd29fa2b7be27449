/*
 * Shows an open table as an editable grid by keeping a copy of its rows in rows_, while at most
 * one row is in edit in the table itself. Cells are read from that copy alone; a new value goes to
 * the table's field first, and the copy then takes what the field gives back. The table has a
 * single current row, so the code posts or drops the row in edit before it moves to another.
 * Errors caught while appending, editing, storing or deleting become refused() and a false or -1
 * result.
 */
#include "platform/tables/tablemodel.h"

#include "platform/tables/error.h"

namespace qm::tables {

TableModel::TableModel(Table table, QObject *parent) : QAbstractTableModel(parent), table_(std::move(table))
{
    for (const FieldDef &field : table_.fields())
        titles_.append(field.name);
    load();
}

void TableModel::load()
{
    // Runs from the constructor, before a view can be attached, so the rows are added without
    // reset or insert signals.
    for (bool more = table_.first(); more; more = table_.next())
        readRow(-1);
}

// The current row of the table into the cache: appended for -1, else into `row`.
void TableModel::readRow(int row)
{
    QVariantList values;
    for (int column = 0; column < table_.fieldCount(); ++column)
        values.append(std::as_const(table_).field(column).asVariant());
    if (row < 0)
        rows_.push_back(std::move(values));
    else
        rows_[row] = std::move(values);
}

void TableModel::setReadOnly(int column, bool readOnly)
{
    if (readOnly)
        readOnly_.insert(column);
    else
        readOnly_.remove(column);
}

bool TableModel::post()
{
    if (editedRow_ < 0)
        return true;
    try {
        // A refusal returns before endEdit(), so editedRow_ and the flags still describe the row
        // and its values can be corrected.
        table_.post();
    } catch (const Error &error) {
        return refuse(error.message());
    }
    const int row = editedRow_;
    // The edit state is cleared before the signal, so a slot that calls back into the model finds
    // no row in edit.
    endEdit();
    readRow(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void TableModel::cancel()
{
    if (editedRow_ < 0)
        return;
    table_.cancel();
    // Kept aside because endEdit() resets both members.
    const int row = editedRow_;
    const bool appended = appending_;
    endEdit();
    if (appended) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
        return;
    }
    readRow(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TableModel::endEdit()
{
    editedRow_ = -1;
    appending_ = false;
    touched_ = false;
}

int TableModel::appendRow()
{
    // Storing first keeps to one row in edit; when that row is refused, nothing is added.
    if (!post())
        return -1;
    // The table is asked before the views are told, so a refusal leaves rows_ and the views as
    // they were.
    try {
        table_.append();
    } catch (const Error &error) {
        refuse(error.message());
        return -1;
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    rows_.push_back(QVariantList(columnCount()));
    endInsertRows();
    editedRow_ = row;
    appending_ = true;
    return row;
}

bool TableModel::dropUntouchedAppend()
{
    if (!appending_ || touched_)
        return false;
    cancel();
    return true;
}

bool TableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    // A new row is the last one, so the other rows of the range still begin at `row`: removing
    // rows 3 to 5 with row 5 new cancels it and goes on as removeRows(3, 2).
    if (appending_ && editedRow_ >= row && editedRow_ < row + count) {
        // The new row is not in the table yet: dropping it is all there is to do.
        cancel();
        return count == 1 || removeRows(row, count - 1);
    }
    // The deletions below move the current row, so a row in edit is stored first, even when it is
    // in the range itself.
    if (!post())
        return false;
    for (int removed = 0; removed < count; ++removed) {
        try {
            // The same index serves for each pass, since the rows below move up: with row 2 and
            // count 3, the former rows 2, 3 and 4 go. A failure partway leaves the earlier
            // deletions done, in the table and in rows_ alike.
            if (!moveTo(row))
                return refuse(QStringLiteral("row %1 of table %2 is gone").arg(row + 1).arg(table_.name()));
            table_.deleteRow();
        } catch (const Error &error) {
            return refuse(error.message());
        }
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    }
    return true;
}

bool TableModel::moveTo(int row)
{
    bool found = table_.first();
    for (int at = 0; found && at < row; ++at)
        found = table_.next();
    return found;
}

bool TableModel::beginEdit(int row)
{
    // More cells of the row in edit join that edit, with no post and no new walk.
    if (editedRow_ == row)
        return true;
    // A new row left empty goes, as a grid drops it when the operator moves on.
    dropUntouchedAppend();
    if (!post())
        return false;
    try {
        if (!moveTo(row))
            return refuse(QStringLiteral("row %1 of table %2 is gone").arg(row + 1).arg(table_.name()));
        table_.edit();
    } catch (const Error &error) {
        return refuse(error.message());
    }
    editedRow_ = row;
    return true;
}

bool TableModel::refuse(const QString &reason)
{
    emit refused(reason);
    return false;
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a cell, which has no rows below it.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : table_.fieldCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return rows_[index.row()][index.column()];
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || readOnly_.contains(index.column()))
        return false;
    if (!beginEdit(index.row()))
        return false;
    Field field = table_.field(index.column());
    try {
        field.setVariant(value);
    } catch (const Error &error) {
        return refuse(error.message());
    }
    QVariant &shown = rows_[index.row()][index.column()];
    // The field may keep something other than the value given, as a whole-number field keeps 3 for
    // 2.6, so the cell shows what was kept.
    const QVariant stored = std::as_const(table_).field(index.column()).asVariant();
    // An editor closed without a change is no entry in a new row.
    touched_ = touched_ || (stored != shown && !(stored.isNull() && shown.isNull()));
    shown = stored;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() && !readOnly_.contains(index.column()) ? flags | Qt::ItemIsEditable : flags;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < titles_.size() ? QVariant(titles_[section]) : QVariant();
}

bool TableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= titles_.size())
        return false;
    titles_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace qm::tables
