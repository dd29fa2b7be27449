/*
 * Reads, completes and deletes the numbered page files of a text report. Reading and deleting both
 * take the path from pagePath and so reach the same files, while withPageCount changes just the
 * lines already read.
 */
#include "viewer/core/textpages.h"

#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>

namespace qm::viewer {

QString TextReportPages::pagePath(int page) const
{
    return QDir(folder).filePath(baseName + QString::number(page));
}

std::optional<QStringList> readTextPage(const TextReportPages &pages, int page, QString *error)
{
    QFile file(pages.pagePath(page));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QStringList lines = codepage::fromCp1251(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The line end after the last line leaves an empty piece: "a", "b" and "" for two lines. One
    // such piece is dropped, so blank lines before it stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList withPageCount(QStringList lines, int count)
{
    static const QString pageWord = QStringLiteral("лист");
    // The first "лист" of the line must start at position 5 + 82 = 87, counted from 0; a line
    // without the word gives -1 and stays unchanged.
    for (QString &line : lines)
        if (line.indexOf(pageWord) == kPageMargin + kFooterPrefixBlanks)
            line += QStringLiteral(" из ") + QString::number(count);
    return lines;
}

bool removeTextPages(const TextReportPages &pages)
{
    bool removed = true;
    for (int page = 1; page <= pages.count; ++page) {
        const QString path = pages.pagePath(page);
        if (QFile::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

} // namespace qm::viewer
