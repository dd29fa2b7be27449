#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"
#include "viewer/core/requeststore.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the main window does with its files and tables when it starts and closes,
// without windows: the ident table's first row and the calendar, the Objects and
// request files, the private graph table and the extracted month tables.
namespace qm::viewer {

// The time now; tests give their own.
using Clock = std::function<QDateTime()>;

struct IdentStart {
    // The ident table is missing or empty, or cannot be read.
    bool identMissing = true;
    // Why the ident table cannot be read (damaged, its password refused, ...): not
    // the same as a missing or empty one, and told as such.
    std::optional<tables::Error> problem;
    // KontrH of the first row.
    QTime contractHour;
    // The day the calendar starts on: today, or yesterday while the gas day that
    // began at the contract hour yesterday is still running.
    QDate calendarDate;
};

// Reads the first ident row of the live tables.
IdentStart readIdentStart(const tables::Database &varpel, const Clock &clock);

// The size of a record of the Objects file.
inline constexpr int kObjectRecordSize = 12032;

// Writes the zero request record of `computer`; false when the record stayed held by
// another program or cannot be written (logged).
bool clearRequestRecord(const RequestStore &store, const QString &computer, recordfile::HeldFile::Retry retry);

// The start's zero request record of this computer. A workstation on a table server
// that starts before the dispatch computer's viewer has made the shared tables says
// so once and clears its record as soon as they are there, looking again every
// `pause` meanwhile.
class RequestRecordStart : public QObject {
    Q_OBJECT

  public:
    RequestRecordStart(std::shared_ptr<const RequestStore> store, QString computer, recordfile::HeldFile::Retry retry,
                       std::chrono::milliseconds pause = std::chrono::seconds(1), QObject *parent = nullptr);

    // Clears the record now, or once the store is ready.
    void begin();
    // Still looking for the shared tables, which are not there yet.
    bool waitsForTables() const { return wait_.isActive() && !store_->isReady(); }

  signals:
    // The record was cleared, or could not be (logged).
    void done(bool cleared);

  private:
    void clearWhenReady();

    std::shared_ptr<const RequestStore> store_;
    QString computer_;
    recordfile::HeldFile::Retry retry_;
    QTimer wait_;
};

// With a table server: makes the tables of the shared schema that are missing (the
// request rows and the object tree), as the dispatch computer's viewer does at its
// start; a workstation's role may only read and write their rows. Logged when it
// cannot.
void makeSharedTables(const tables::Options &options);

// Deletes the private graph table "Sgraf" of the work folder, left by a run that ended.
void removePrivateGraphTable(const tables::Database &work);

// Deletes the regular files whose names end in ".DB" (any case) directly in the
// folder: the month tables extracted for viewing. Nothing else is touched.
void eraseExtractedTables(const QString &arcTempPath);

} // namespace qm::viewer
