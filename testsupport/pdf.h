#pragma once

#include <QList>
#include <QMultiMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Printed PDFs read back with independent readers (poppler-utils), so that a test
// checks what a printer would get, not what our own code believes it drew.
namespace qm::test {

// Runs a reader and returns its standard output; a failure or a non-zero exit fails
// the calling test.
QString runReader(const QString &program, const QStringList &arguments);

// The text of each page by `pdftotext -layout`: blanks run together, one entry per
// printed line, empty lines left out.
QList<QStringList> pdfPages(const QString &path);

// Where each word starts, in points from the top left of its page: the left edge
// of the word and the top of its line, by `pdftotext -bbox`. Words of every page.
QMultiMap<QString, QPointF> pdfWordPositions(const QString &path);

// The font table of `pdffonts`: one entry per font, its name without the subset
// prefix, and whether it is embedded.
struct PdfFont {
    QString name;
    bool embedded = false;
};
QList<PdfFont> pdfFonts(const QString &path);

// The size of each page in points, width by height, by `pdfinfo`.
QList<QSizeF> pdfPageSizes(const QString &path);

} // namespace qm::test
