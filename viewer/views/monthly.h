#pragma once

#include "platform/tables/query.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

// The monthly view "Месячные данные" (kind 'p'): the monthly records of the selected
// pipe from the live table month for twelve months from the selected month, or for
// a range of days, with their totals; for an object, the object's volume by day.
// The stored monthly volume is in thousands of m3 (a condensate run's as read): the
// list, the totals and Sgraf show it in m3 with ShowInM3, in thousands otherwise.
namespace qm::viewer {

ViewSpec MonthlySpec(const ViewerState &state);
void Mesjac(ViewRun &run);

// One monthly record, the current row of `rows`: a list row and a Sgraf record; its
// volume and working volume go into the group totals in the shown unit.
void FormatMonthRow(ViewRun &run, const tables::Query &rows);

void registerMonthlyView(ViewRoutines &routines, ViewServices &services);

} // namespace qm::viewer
