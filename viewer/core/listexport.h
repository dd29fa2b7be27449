#pragma once

#include "common/language.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The shown list written to a spreadsheet file: row r of the list in row r, its
// caption in column A and its sub-items after it, no column headers; each column as
// wide as its longest text. A sub-item that reads as a number is written as one, as
// a spreadsheet reads a typed value, so that a column of volumes can be summed; it
// keeps the decimals the list shows and the mark behind it ("4,3750*") in its number
// format, which prints them without turning the value into text.
namespace qm::viewer {

// The rows of a list: each its caption, then its sub-items.
using ListRows = QList<QStringList>;

// A list cell as a number: the value, its decimals and the mark behind it.
struct ListNumber {
    double value = 0;
    int decimals = 0;
    QString mark;

    bool operator==(const ListNumber &) const = default;
};

// The number a cell's text shows with the regional decimal separator `separator`
// ("  0,5000", "-12,5", "4,375*"), blanks around it allowed; none for any other text
// (a date, a time, "-------", "-").
std::optional<ListNumber> listNumber(const QString &text, QChar separator);

// Writes the workbook at `path`; the reason when it could not.
QString writeListWorkbook(const QString &path, const ListRows &rows);

// The workspace's folder of exported lists, "documents" in the home folder, made
// when missing. Unlike the runtime folder, which the complex empties at its start,
// it keeps the files. It must be this user's alone (paths::isPrivateFolder), so that
// nobody else can read or swap a file before the program the desktop opens it with.
struct ExportFolder {
    QString path;
    // Why the folder cannot be used, in the operator's language; empty when it can.
    QString problem;
};
ExportFolder documentsFolder(UiLanguage language);

// A file in `folder` for a list exported at `moment` that no earlier export wrote:
// "list-20240305-120000.xlsx", else "list-20240305-120000-2.xlsx" and so on.
QString exportFilePath(const QString &folder, const QDateTime &moment);

} // namespace qm::viewer
