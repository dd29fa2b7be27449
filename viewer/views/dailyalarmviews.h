#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

// The daily alarm data views ("Суточные аварийные данные", kind 'L'): DayAlarmes picks
// the view of the selected pipe by its device and the firmware of the period, and
// the view fills the list from its live table. The view of sutavar38 also writes the
// situation lines of StrAvSit, the view of sutavar36 its rows into the work table
// of kind 'L', and the views of sutavar and sutavarCS keep the rows they showed;
// the report forms print from those.
//
//   registerDailyAlarmViews(routines, services);
//   routines.run(routine::DayAlarmes);   // state.dailyAlarms.viewRan: the view that ran
namespace qm::viewer {

// Chooses and runs the view. Which one ran is left in state.dailyAlarms.viewRan:
// None for a family other than 2 and 3, and when the view's table is missing.
void DayAlarmes(ViewServices &services);

void registerDailyAlarmViews(ViewRoutines &routines, ViewServices &services);

} // namespace qm::viewer
