/*
 * Carries out the viewer's start and closing work on its tables and files. The steps catch the
 * table or record-file errors they expect and log them, so that one failed step does not stop the
 * rest. The request record is cleared at once when its store is ready; otherwise a timer looks
 * again until it is, and the `done` signal reports the outcome in both cases.
 */
#include "viewer/core/lifecycle.h"

#include "platform/tables/error.h"
#include "viewer/core/gasdays.h"
#include "viewer/core/log.h"
#include "viewer/core/objectfiles.h"
#include "viewer/core/sharedtables.h"
#include "viewer/core/tableproblem.h"

#include <QDir>
#include <QFile>

namespace qm::viewer {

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
        // Cleared as soon as a row is found: if reading KontrH then throws, `identMissing` is
        // false while `problem` is set. On the earlier returns the calendar date stays invalid.
        start.identMissing = false;
        start.contractHour = ident.field("KontrH").asTime();
        // With a contract hour of 10:00, a start at 08:00 on 5 March gives 4 March, and one at
        // 11:00 gives 5 March.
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

RequestRecordStart::RequestRecordStart(std::shared_ptr<const RequestStore> store, QString computer,
                                       recordfile::HeldFile::Retry retry, std::chrono::milliseconds pause,
                                       QObject *parent)
    : QObject(parent), store_(std::move(store)), computer_(std::move(computer)), retry_(retry)
{
    // The timer repeats until it is stopped, so each tick that finds the store not ready simply
    // leaves the next look to the following one.
    wait_.setInterval(pause);
    connect(&wait_, &QTimer::timeout, this, &RequestRecordStart::clearWhenReady);
}

void RequestRecordStart::begin()
{
    // On this path `done` is emitted before begin() returns, so receivers must be connected before
    // the call.
    if (store_->isReady()) {
        emit done(clearRequestRecord(*store_, computer_, retry_));
        return;
    }
    qCInfo(lcViewer).noquote() << "the shared tables of the table server are not made yet (the dispatch computer's "
                                  "viewer makes them at its start): the request record waits for them";
    wait_.start();
}

void RequestRecordStart::clearWhenReady()
{
    if (!store_->isReady())
        return;
    // Stopped before clearing, so that `done` is emitted once per wait. A clear that fails is
    // reported as false and not tried again by the timer.
    wait_.stop();
    const bool cleared = clearRequestRecord(*store_, computer_, retry_);
    if (cleared)
        qCInfo(lcViewer).noquote() << "the shared tables of the table server are there: the request record is cleared";
    emit done(cleared);
}

void makeSharedTables(const tables::Options &options)
{
    if (options.server.isEmpty())
        return;
    try {
        // Both tables are made in one try block: when the first cannot be made, the second is not
        // attempted.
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
        // The name is tested first, so QFile::remove runs only for matching files. A file that
        // cannot be deleted is logged and the loop goes on with the next.
        if (file.fileName().endsWith(QLatin1String(".DB"), Qt::CaseInsensitive) && !QFile::remove(file.filePath()))
            qCWarning(lcViewer).noquote() << "the extracted table" << file.filePath() << "was not deleted";
    }
}

} // namespace qm::viewer
