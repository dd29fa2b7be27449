/*
 * Keeps the grid's lines in one list and reports each change to the attached views. The list is
 * created with the heading line and clear() puts it back, so a task line's number is also its row
 * in the model and its index in the list.
 */
#include "netserver/taskgrid.h"

#include "netserver/texts.h"

namespace qm::netserver {

TaskGrid::TaskGrid(QObject *parent) : QAbstractTableModel(parent), lines_{headings()} {}

TaskGrid::Line TaskGrid::headings()
{
    Line line;
    for (int column = 0; column < kColumns; ++column)
        line[std::size_t(column)] = QString::fromUtf16(Text::GridHeadings[column]);
    return line;
}

int TaskGrid::addLine(const Line &cells)
{
    const int number = int(lines_.size());
    beginInsertRows({}, number, number);
    lines_.append(cells);
    endInsertRows();
    return number;
}

void TaskGrid::setCell(int number, Column column, const QString &text)
{
    if (number < 1 || number >= lines_.size())
        return;
    lines_[number][column] = text;
    emit dataChanged(index(number, column), index(number, column));
}

void TaskGrid::clear()
{
    beginResetModel();
    lines_ = {headings()};
    endResetModel();
}

int TaskGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

int TaskGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TaskGrid::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return lines_.at(index.row())[std::size_t(index.column())];
}

} // namespace qm::netserver
