#include "viewer/core/lifecycle.h"

#include "platform/tables/error.h"
#include "viewer/core/log.h"
#include "viewer/core/objectfiles.h"
#include "viewer/core/sharedtables.h"
#include "viewer/core/tableproblem.h"

#include <QDir>
#include <QFile>

namespace qm::viewer {

QDate gasDayOf(const QDateTime &now, QTime contractHour)
{
    return now.time() < contractHour ? now.date().addDays(-1) : now.date();
}

IdentStart readIdentStart(const tables::Database &varpel, const Clock &clock)
{
    IdentStart start;
    try {
        if (!varpel.exists(QStringLiteral("Ident"))) {
            requireNoFolderInPlace(varpel, QStringLiteral("Ident"));
            return start;
        }
        tables::Table ident = varpel.open(QStringLiteral("Ident"));
        if (!ident.first())
            return start;
        start.identMissing = false;
        start.contractHour = ident.field("KontrH").asTime();
        start.calendarDate = gasDayOf(clock(), start.contractHour);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the ident table cannot be read:" << error.message();
        start.problem = error;
    }
    return start;
}

bool clearRequestRecord(const RequestStore &store, const QString &computer, recordfile::HeldFile::Retry retry)
{
    try {
        store.clear(computer, retry);
        return true;
    } catch (const recordfile::RecordFileError &error) {
        qCWarning(lcViewer).noquote() << "the start goes on without the request file:" << error.what();
        return false;
    }
}

void makeSharedTables(const tables::Options &options)
{
    if (options.server.isEmpty())
        return;
    try {
        const tables::Database shared = sharedTables(options, {});
        shared.createIfMissing(kRequestTable, requestFields());
        shared.createIfMissing(kTreeTable, treeFields());
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the shared tables are not made:" << error.message();
    }
}

void removePrivateGraphTable(const tables::Database &work)
{
    const QString table = QStringLiteral("Sgraf");
    try {
        if (work.exists(table))
            work.remove(table);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the graph table of the last run stays:" << error.message();
    }
}

void eraseExtractedTables(const QString &arcTempPath)
{
    const QDir folder(arcTempPath);
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (file.fileName().endsWith(QLatin1String(".DB"), Qt::CaseInsensitive) && !QFile::remove(file.filePath()))
            qCWarning(lcViewer).noquote() << "the extracted table" << file.filePath() << "was not deleted";
    }
}

} // namespace qm::viewer
