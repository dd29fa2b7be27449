#pragma once

#include "common/device.h"
#include "platform/tables/database.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

#include <QString>

#include <functional>

// The static parameter view "Статические параметры" (kind 's') and the
// instantaneous value view "Мгновенные значения" (kind 'c'): the selected pipe's
// row of stat or mgnov as a list of parameter names and values, the names taken
// from the "Types" tables statList and mgnList by the pipe's identification. Both
// read the parameter tables of the period the daily view left (the live ones or the
// copies of the older layout) and leave the live ones set, however they end.
namespace qm::viewer {

// What the two views need of the main window besides the frame's services.
struct ParamViewHooks {
    // The "Types" database of the name tables.
    std::function<tables::Database()> types;
    // The caption of a main-menu item ("N7", "N8") in the interface language.
    std::function<QString(const char *item)> menuCaption;
    // A modal message with an OK button.
    std::function<void(const QString &)> tell;
    // Closes the shown view (ClList2).
    std::function<void()> closeView;
};

// Where the instantaneous command sends a pipe.
enum class InstantHandOver {
    Chromatograph, // the chromatograph controller's instantaneous view
    ThisView,
};

// A chromatograph controller goes to its own view, unless the certificate fills
// its table.
InstantHandOver instantHandOver(FamilyCode family, bool certificateFill);

// The static view of the selected pipe. Both views, once shown, bring the live
// values window back when a pop-up item of that window started them.
void statpar(ViewServices &services, const ViewRoutines &routines, const ParamViewHooks &hooks);
// The instantaneous view of the selected pipe, or the chromatograph's.
void mgnovP(ViewServices &services, const ViewRoutines &routines, const ParamViewHooks &hooks);

void registerParameterViews(ViewRoutines &routines, ViewServices &services, ParamViewHooks hooks);

} // namespace qm::viewer
