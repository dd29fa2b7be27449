#pragma once

#include "common/device.h"
#include "viewer/core/pipeidentifier.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

#include <functional>
#include <optional>

// The daily view "Суточные данные" (kind 'd'): the daily records of the selected
// pipe for one day, a calendar month or a range of days, with the day's volume,
// pressure, temperature, differential pressure (the working volume of a meter run),
// density and the alarm and intervention marks; for an object, the object's volume
// by day. Pipes whose days the newer firmware or a chromatograph controller wrote
// go to their own views.
namespace qm::viewer {

// Where the daily command sends a pipe.
enum class DailyHandOver {
    Chromatograph, // the chromatograph controller's daily view
    NewerFirmware, // the daily view of newer firmware
    ThisView,
};

// The device as the hand-over sees it, with the firmware of the shown period.
struct DailyDevice {
    FamilyCode family = FamilyCode::Tarvenix;
    int dataVersion = 0;
    int board = 0;
    bool b65 = false;
    bool ipServ = false;
    // The certificate fills its table with a flow computer's days.
    bool certificateFill = false;
};

DailyHandOver dailyHandOver(const DailyDevice &device);

// The firmware that wrote the period the daily command is about to show (a
// Mirelda pipe only): the current one of the pipe's ident row, or the version
// before the last configuration change for a period before it. Sets DataVersion and
// the parameter tables of the period (the live ones or the older layout's copies).
void setFirmwareOfPeriod(ViewerState &state, const PipeStorage *storage, bool rangeChecked);

// What the daily view asks the operator.
struct DailyDialogs {
    // "Контрактный час" with `shownHour` in its edit: the hour entered, or nothing
    // when the operator declined.
    std::function<std::optional<int>(int shownHour)> askContractHour = {};
};

// The storage identity of pipe `pipeKey`; nothing when it cannot be read (the
// views then read the tables as the firmware's own rule names them).
std::optional<PipeStorage> pipeStorageOf(ViewServices &services, int pipeKey);

// The first day of the period the daily views are about to show; a range not asked
// yet starts with the selected month.
QDateTime startOfShownPeriod(const ViewerState &state, bool rangeChecked);

ViewSpec DailySpec(const ViewerState &state);

// The body of the view, for the selected pipe (its storage identity, when known)
// or object.
void sytki(ViewRun &run, ViewServices &services, const DailyDialogs &dialogs, const PipeStorage *storage);

// The daily command: the firmware of the period, the hand-over, then this view.
void runDailyCommand(ViewServices &services, const ViewRoutines &routines, const DailyDialogs &dialogs);

// The certificate's fill: the daily command for the flow computer's pipe `pipeKey`
// by that pipe's own identity, with CertificateFill set and the list hidden; Sgraf
// then holds the pipe's days of the selected month. The selected pipe's context is
// as it was afterwards.
void CertificateFill(ViewServices &services, const ViewRoutines &routines, const DailyDialogs &dialogs,
                     PipeIdentifier &identifier, int pipeKey);

void registerDailyView(ViewRoutines &routines, ViewServices &services, DailyDialogs dialogs);

} // namespace qm::viewer
