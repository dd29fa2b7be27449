#pragma once

#include "common/types/typeslayouts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The checked-in source of the "Types" tables and what the build makes of it.
//
// One UTF-8 text file per table, "<table>.tsv": a header line naming the table's
// fields and "Origin", then one row a line, cells separated by tabs. A row gives
// its keys, the texts of every text column in each language the table stores, and
// an origin mark per language joined by "/" ("complex/authored": the Russian text
// is the complex's own wording, the Ukrainian one was written for the table). A key
// cell holds one value, a list ("1, 3, 5..7") or "*" for the key's declared domain;
// such a row stands for each combination in order, and a combination an earlier
// row already produced is skipped, so that the first matching row is the one the
// readers get.
namespace qm::types {

// A fault of the source, with the file and line it is on.
class SourceError : public std::runtime_error {
  public:
    explicit SourceError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

enum class Origin { Complex, Authored };

struct TypesRow {
    QList<qint64> keys;    // one value per key the source gives (a text key: the index of its text)
    QStringList texts;     // the text fields in field order
    QList<Origin> origins; // per language
    int line = 0;          // of the source file
};

// The source file of a table in a folder.
QString sourceFile(const QString &folder, const TypesLayout &layout);

// The rows a table gets from its source file. Refused with SourceError: a header
// other than the layout's, a row of the wrong width, a key that is not a number of
// its type or lies outside its domain, a row that repeats a key an earlier row
// gave (or, listing several, adds none), a text longer than its column, a text
// without its twin in the next language, an origin mark missing or unknown, and a
// row count other than the layout fixes.
QList<TypesRow> readTypesSource(const TypesLayout &layout, const QString &file);

// Makes the folder `target` hold every table of the layouts, built from the source
// files in `sourceFolder`; a file there that names no table is refused. Nothing is
// changed when the source is refused: the tables are written beside the target and
// take its place only once all of them are made.
void writeTypesTables(const QString &sourceFolder, const QString &target);

} // namespace qm::types
