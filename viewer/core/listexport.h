#pragma once

#include "common/language.h"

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

// A new folder of this user's alone for one exported file, under the runtime folder
// (which must be this user's alone too, paths::isPrivateFolder): nobody else can read
// or swap the file. It stays after the export, for the program the desktop opens the
// file with.
struct ExportFolder {
    QString path;
    // Why no folder was made, in the operator's language; empty when it was.
    QString problem;
};
ExportFolder makeExportFolder(UiLanguage language);

} // namespace qm::viewer
