#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

#include <QString>

#include <functional>

// The gas composition view "Состав газа" (kind 'F'): the compositions of the
// selected pipe from the live table gasfxp, of one day or of a month day by day,
// with the fractions of twenty-one components, the higher calorific value and the
// density. It sets the default of the chromatograph report choice (the gas passport
// for a day, the certificate for a month) and leaves the work tables of the graph
// empty, so that the graph draws no other view's rows under this pipe.
namespace qm::viewer {

// The title line shown before the run: a day leaves it as it is.
using ShownTitle = std::function<QString()>;

ViewSpec GasCompositionSpec(const ViewerState &state);
void N94Click(ViewRun &run, TableSearch &search, const ShownTitle &shownTitle);

void registerGasCompositionView(ViewRoutines &routines, ViewServices &services, ShownTitle shownTitle);

} // namespace qm::viewer
