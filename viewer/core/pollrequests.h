#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"
#include "viewer/core/requestfile.h"
#include "viewer/core/requeststore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

// Polls that a workstation asks for through its request record: the request menu puts
// the selected pipe's key into the item's slot, the outside request-transfer program
// marks it queued, then done or failed, and the request timer reports each mark in
// the status bar and frees the slot.
//
// Every read-modify-write of the record takes its lock once (the file's, or the rows'
// on a table server: requeststore.h), writes only the fields it changed and lets the
// lock go before anything is shown that waits for the operator.
namespace qm::viewer {

// A slot as the timer reports it: the data kind of the view its data re-run, and
// the slot's name in the state texts.
struct RequestSlotInfo {
    RequestSlot slot;
    char kind;
    const char16_t *name;
};
// In the order the timer reports them: 0, 2, 4, then 77, 75, 79 .. 91.
std::span<const RequestSlotInfo> requestSlots();

// An item of the request menu: its slot and the text shown when it is clicked.
struct RequestItem {
    enum class GasMode { Keep, Set, Clear };

    RequestSlot slot;
    const char16_t *queuingText;
    GasMode gasMode;
};
// Items 1 to 12.
const RequestItem &requestItem(int item);


// The gas parameters a composition write sends: density, CO2, N2, atmospheric pressure.
struct GasParameters {
    double density = 0;
    double co2 = 0;
    double n2 = 0;
    double atmPressure = 0;
};

// The pipe's row of the live table stat; none when the table or the row is missing.
std::optional<GasParameters> readGasParameters(const tables::Database &varpel, int pipeKey);

// What the requests tell the main window.
class RequestReport {
  public:
    virtual ~RequestReport() = default;
    // Status panel 1.
    virtual void showRequestStatus(const QString &text) = 0;
    // The data of a request arrived: the shown view of that kind and pipe runs again.
    virtual void requestDataRead(char kind, int pipeKey) = 0;
};

class PollRequests {
  public:
    // `clickRetry`: how a click tries the lock; a tick tries it once.
    PollRequests(RequestReport &report, recordfile::HeldFile::Retry clickRetry);

    // The record of `computer` in `store`.
    void setStore(std::shared_ptr<const RequestStore> store, QString computer);

    // Set by "Изменение хим. состава", cleared by "Статические": finished requests
    // are then reported as executed and re-run no view.
    bool GasWriteMode = false;
    // Set while the slot just reported was done.
    bool StaticSlotFinished = false;

    // A click of request item `item` (1..12) for the pipe `pipeKey`.
    void requestItemClicked(int item, int pipeKey);
    void QueuePollRequest(RequestSlot slot, int pipeKey);

    enum class Tick {
        Skipped,           // the other program held the file, or it cannot be opened
        Reported,          // every slot was reported
        GasParametersRead, // as Reported; the static parameters of a gas change arrived
    };
    Tick TimeReqTimer();

    // Frees the twelve slots of the record (a new base folder's), keeping its other bytes.
    void clearSlots();

    // The values of the gas-write dialog and the request of their write for `pipeKey`.
    void queueGasWrite(const GasParameters &values, int pipeKey);

  private:
    // Reports one slot of `record` to `report` and frees it when its request ended.
    void ShowRequestState(TPollRequestRecord &record, const RequestSlotInfo &slot, RequestReport &report);
    bool pipeKeyFits(int pipeKey);
    // One read-modify-write of a click under the file's lock: `change` edits the record
    // read and returns false to write nothing. True when the change was written.
    bool changeRecord(const std::function<bool(TPollRequestRecord &)> &change);

    RequestReport &report_;
    recordfile::HeldFile::Retry clickRetry_;
    std::shared_ptr<const RequestStore> store_;
    QString computer_;
};

} // namespace qm::viewer
