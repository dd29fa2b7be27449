#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The shown list written to a spreadsheet file: row r of the list in row r, its
// caption in column A and its sub-items after it, no column headers; each column as
// wide as its longest text.
namespace qm::viewer {

// The rows of a list: each its caption, then its sub-items.
using ListRows = QList<QStringList>;

// Writes the workbook at `path`; the reason when it could not.
QString writeListWorkbook(const QString &path, const ListRows &rows);

// The folder of this user's exported files, made private to the user.
QString exportFolder();

} // namespace qm::viewer
