#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

// The accumulated instantaneous values view "Накопленные мгновенные" (kind 'c',
// InstantViewMode 1): the readings of the selected pipe that the adapter keeps in
// its rolling history Smgnov, oldest first as it appended them, one list row and
// one Sgraf record each, so that the graph draws the same readings.
namespace qm::viewer {

ViewSpec AccumulatedSpec(const ViewerState &state);
void Nakopl(ViewRun &run);

void registerAccumulatedView(ViewRoutines &routines, ViewServices &services);

} // namespace qm::viewer
