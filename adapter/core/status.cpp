/*
 * Collects what the main window tells about the work in hand and emits changed() when it differs.
 * Key texts arrive often, so they pass through tellChanged(), which spaces them out; outcomes,
 * titles and table news emit directly. A table that keeps packets out waits in busy_ until its
 * deadline passes, when tellLongBusy() marks it told; from then on it counts as a failure and is
 * listed by longBusy(). A store removes the entry again and, if it was told, records the table as
 * freed.
 */
#include "adapter/core/status.h"

#include "adapter/declarations/log.h"

#include <QFileInfo>

#include <algorithm>

namespace qm::adapter {

namespace {

// A table file is named by its table; a table server's error names the server.
bool isTableFile(const QString &where)
{
    return QFileInfo(where).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString tableNameOf(const QString &where)
{
    return isTableFile(where) ? QFileInfo(where).completeBaseName() : where;
}

MainStatus::MainStatus(QObject *parent) : QObject(parent)
{
    tellTimer_.setSingleShot(true);
    connect(&tellTimer_, &QTimer::timeout, this, &MainStatus::tellLongBusy);
    changeTimer_.setSingleShot(true);
    connect(&changeTimer_, &QTimer::timeout, this, [this] {
        sinceTold_.start();
        emit changed();
    });
}

void MainStatus::tellChanged()
{
    // A pending timer already covers this key: the window reads keyText_ when changed() comes, so
    // it gets the latest text.
    if (changeTimer_.isActive())
        return;
    const qint64 repaint = kRepaint.count();
    if (sinceTold_.isValid() && !sinceTold_.hasExpired(repaint)) {
        // Waits only for the rest of the interval: a key 100 ms after the last one told starts the
        // timer for 150 ms.
        changeTimer_.start(int(repaint - sinceTold_.elapsed()));
        return;
    }
    sinceTold_.start();
    emit changed();
}

void MainStatus::showKey(const QString &text)
{
    keyText_ = text;
    tellChanged();
}

void MainStatus::showOutcome(bool failed)
{
    if (failed_ == failed)
        return;
    failed_ = failed;
    emit changed();
}

bool MainStatus::failed() const
{
    return failed_ || std::any_of(busy_.begin(), busy_.end(), [](const Busy &busy) { return busy.told; });
}

void MainStatus::showTitle(const QString &text)
{
    if (title_ == text)
        return;
    title_ = text;
    emit changed();
}

QList<MainStatus::BusyTable> MainStatus::longBusy() const
{
    QList<BusyTable> tables;
    for (const Busy &busy : busy_) {
        if (busy.told)
            tables.append(busy.table);
    }
    std::sort(tables.begin(), tables.end(), [](const BusyTable &a, const BusyTable &b) { return a.since < b.since; });
    return tables;
}

void MainStatus::showTableBusy(const QString &where, const QDateTime &at)
{
    const bool isFile = isTableFile(where);
    const QString name = tableNameOf(where);
    auto found = busy_.find(name.toLower());
    if (found == busy_.end()) {
        const auto notice = std::chrono::duration_cast<std::chrono::milliseconds>(kBusyNotice);
        // Only the first report sets the since time and the one-minute deadline; later reports
        // find the entry under its lower-case name and leave both.
        found = busy_.insert(name.toLower(), {{name, at}, isFile, false, QDeadlineTimer(notice)});
    }
    // The packets' own times can end the wait early: since 10:00:00 and a report at 10:01:00 give
    // 60 seconds, so the deadline expires at once and the call below names the table.
    if (found->table.since.secsTo(at) >= std::chrono::duration_cast<std::chrono::seconds>(kBusyNotice).count())
        found->toldAt = QDeadlineTimer(0);
    tellLongBusy();
}

void MainStatus::showTableStored(const QString &table, const LocalClock &clock)
{
    bool freed = false;
    for (auto busy = busy_.begin(); busy != busy_.end();) {
        // Another table's file stays busy, but a table server's entry goes with a store into any
        // table.
        if (busy.key() != table.toLower() && busy->isFile) {
            ++busy;
            continue;
        }
        if (busy->told) {
            qCInfo(lcAdapter).noquote() << QStringLiteral("table %1 takes packets again").arg(busy->table.name);
            freedTable_ = busy->table.name;
            freedAt_ = clock();
            freed = true;
        }
        busy = busy_.erase(busy);
    }
    if (freed)
        emit changed();
}

// Tables whose time has come are named; the timer waits for the next.
void MainStatus::tellLongBusy()
{
    bool told = false;
    // -1 means that no unnamed table is left to wait for, since 0 is a valid remaining time.
    qint64 next = -1;
    for (Busy &busy : busy_) {
        if (busy.told)
            continue;
        if (busy.toldAt.hasExpired()) {
            busy.told = told = true;
            qCWarning(lcAdapter).noquote() << QStringLiteral("table %1 has kept packets out since %2")
                                                  .arg(busy.table.name, busy.table.since.toString(Qt::ISODate));
            continue;
        }
        const qint64 left = busy.toldAt.remainingTime();
        next = next < 0 ? left : std::min(next, left);
    }
    if (next >= 0)
        tellTimer_.start(int(next));
    if (told)
        emit changed();
}

} // namespace qm::adapter
