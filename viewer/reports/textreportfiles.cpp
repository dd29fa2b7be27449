/*
 * Finds or makes the folder for a report's page files and builds their base name from pipe, mode
 * and date.
 */
#include "viewer/reports/textreportfiles.h"

#include "platform/format/printf.h"
#include "platform/paths/paths.h"
#include "viewer/core/log.h"

#include <QDir>
#include <QFileInfo>

namespace qm::viewer {

QString TextReportFolder(const QString &workDir, const QString &name)
{
    const QString folder = QDir(workDir).filePath(name);
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return folder;
    const QString fallback = paths::mapWindowsPath(QStringLiteral("c:\\"));
    qCWarning(lcViewer).noquote() << "the text report folder" << folder << "cannot be made; the pages go to"
                                  << fallback;
    return fallback;
}

QString TextReportBaseName(int pipeId, bool dayMode, QDate reportDate)
{
    static constexpr char kMonthChars[] = "123456789abc";
    // month() is 1 to 12 for a valid date and 0 for an invalid one, so the caller must pass a
    // valid date.
    const QChar month = QLatin1Char(kMonthChars[reportDate.month() - 1]);
    // The last decimal digit of pipeId is the pipe, the rest the computer: 172 gives 17 and 2, so
    // "p0017r2".
    const QString pipe = format::asprintf("p%.4dr%.1d", pipeId / 10, pipeId % 10);
    if (dayMode)
        return pipe + format::asprintf("d.%.2d", reportDate.day()) + month;
    return pipe + QStringLiteral("m.") + month + format::asprintf("%.2d", reportDate.year() % 100);
}

} // namespace qm::viewer
