/*
 * Lists the folder's files, hidden ones included, and turns each name that fits the month-archive
 * pattern into a month text.
 */
#include "viewer/core/archivemonths.h"

#include <QDir>
#include <QRegularExpression>

namespace qm::viewer {

QStringList archivedMonths(const QString &archiveFolder)
{
    static const QRegularExpression archiveName(QStringLiteral("^[A-Za-z][A-Za-z0-9]*_(0[1-9]|1[0-2])(\\d\\d)\\.rar$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QStringList months;
    for (const QString &file : QDir(archiveFolder).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = archiveName.match(file);
        if (match.hasMatch())
            months.append(match.captured(1) + QLatin1Char('.') + match.captured(2));
    }
    months.removeDuplicates();
    // The month leads the text, so "01.10" comes before "12.09" although it is the later month.
    months.sort();
    return months;
}

} // namespace qm::viewer
