#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"
#include "viewer/core/requestfile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where the request records of the workstations live, for the viewer and the
// request-transfer program alike: with files, one file "<computer>.rqs" in the base
// folder (requestfile.h); with a table server, the rows of the table "Requests" in
// the server's schema "shared", which every workstation's role may write:
//
//   Computer     Alpha 255 the computer whose record the row belongs to
//   Slot         Short     the slot's offset in the file's record (0, 2, 4, 75 .. 91)
//   SlotValue    Word      the slot's value, as in the file
//   Density, CO2, N2, AtmPressure
//                Float     the gas-composition write's values, in the row of slot 77
//                          (blank in the others)
//
// One row per request slot, twelve per computer. Locking is the file's rule in the
// server's terms: where the file took its flock, a transaction locks the computer's
// rows, waits at most as long as the file's tries would have taken, and reports the
// rows held by the other program as the file reports a held file. Neither keeps its
// lock across anything that waits for the operator.
namespace qm::viewer {

// The table of the request rows on a table server, and its layout above.
inline const QString kRequestTable = QStringLiteral("Requests");
tables::FieldList requestFields();

class RequestStore {
  public:
    using Retry = recordfile::HeldFile::Retry;

    // The store of the base folder `basePath`: its files, or the shared schema of the
    // table server when `options` name one.
    static std::shared_ptr<const RequestStore> of(const QString &basePath, const tables::Options &options);

    virtual ~RequestStore() = default;

    // One read-modify-write of the record of `computer` under its lock; a missing
    // record is made with zeros first. `change` edits the record read and returns false
    // to write nothing; only the slots and values it changed are written. Returns what
    // `change` returned. Throws recordfile::RecordFileError, held() when the other
    // program kept the lock through every try.
    virtual bool change(const QString &computer, Retry retry,
                        const std::function<bool(TPollRequestRecord &)> &change) const = 0;

    // Writes the zero record over the whole record of `computer` (the viewer's start),
    // the other program's bytes of a file too. Throws as change() does.
    virtual void clear(const QString &computer, Retry retry) const = 0;

    // The computers that have a record, by name.
    virtual QStringList computers() const = 0;

    // Whether the records have their place: always with files; on a table server once
    // the shared table is made (by the dispatch computer's viewer; a workstation's role
    // may not make it). A server out of reach counts as ready: its calls then say why.
    virtual bool isReady() const { return true; }

    // The lock of `computer`'s record, kept until the object goes (a test's other
    // program). Throws as change() does.
    class Held {
      public:
        virtual ~Held() = default;
    };
    virtual std::unique_ptr<Held> hold(const QString &computer, Retry retry) const = 0;
};

} // namespace qm::viewer
