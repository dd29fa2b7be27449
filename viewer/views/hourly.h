#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

// The hourly ('r', table rour), operative ('h', hour1) and cycle ('k', cykl) views of
// the selected pipe: the columns of its metering layout, the period, one row per
// record (or per hour of operative records), day and period totals, and the period
// sums of the daily and daily-alarm tables that the report builders read after a
// run; for an object, the members' volumes summed per hour.
//
//   registerHourlyViews(routines, services);
//   routines.run(routine::rour_switch);
namespace qm::viewer {

// The frame's view of the kind in CurDataKind ('r' when it is none of the three),
// with the menu's check marks.
ViewSpec HourSpec(const ViewerState &state, const ViewChecks &checks);
void hour(ViewRun &run);

// The three commands (N53Click, hour_switch, rour_switch) and hour itself.
void registerHourlyViews(ViewRoutines &routines, ViewServices &services);

} // namespace qm::viewer
