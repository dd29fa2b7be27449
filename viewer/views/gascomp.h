#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

// The gas composition view "Состав газа" (kind 'F'): the compositions of the
// selected pipe from the live table gasfxp, of one day or of a month day by day,
// with the fractions of twenty-one components, the higher calorific value and the
// density. It sets the default of the chromatograph report choice (the gas passport
// for a day, the certificate for a month) and leaves the work tables of the graph
// empty, so that the graph draws no other view's rows under this pipe. A day is
// titled as a month is, with its date, and not under the title of the view before.
namespace qm::viewer {

ViewSpec GasCompositionSpec(const ViewerState &state);
void N94Click(ViewRun &run, TableSearch &search);

void registerGasCompositionView(ViewRoutines &routines, ViewServices &services);

} // namespace qm::viewer
