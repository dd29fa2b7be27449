#pragma once

#include "platform/tables/database.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/viewframe.h"

#include <functional>

// The event views of the selected pipe's period in MyList2: alarms (avarija, 'a'),
// interventions (vmeshat, 'u'), the security archive (ArchBez, 'b'), and a
// chromatograph controller's diagnostics (avarija23, 'A') and interventions
// (vmesh23, 'U'), to which the alarm and intervention views hand a controller over.
// Each returns at once, without a message, when its live table is missing.
//
//   registerEventViews(routines, services, [&] { return tables::Database(folders.TypesPath, options); });
namespace qm::viewer {

// `types` gives the "Types" database of the event texts, where the settings put it
// when a view runs.
void registerEventViews(ViewRoutines &routines, ViewServices &services, std::function<tables::Database()> types);

} // namespace qm::viewer
