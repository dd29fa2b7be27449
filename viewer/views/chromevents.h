#pragma once

#include "common/types/typeslookup.h"
#include "platform/tables/query.h"
#include "viewer/views/chromdecoders.h"
#include "viewer/views/eventfill.h"

// The diagnostic and intervention records of a chromatograph controller: each
// diag23 or audi23 record turned into five texts, one line of the work table
// StrAv23 or StrVm23, and one list row while the diagnostic ('A') or the
// intervention view ('U') is shown.
namespace qm::viewer {

// How the pipe's values are read: the byte order of its poll period and its
// chromatograph model.
ChromDecodeContext ChromContextOf(const ViewerState &state);

// The current diag23 record's texts; `cases` holds Case1 of TypeAvk23.
EventTexts Nazn_Avar23(const tables::Query &record, types::TypesLookup &cases, const ChromDecodeContext &context);

// The current audi23 record's texts; `settings` holds Param of Typevm23.
EventTexts Nazn_Vmesh23(const tables::Query &record, types::TypesLookup &settings, const ChromDecodeContext &context);

// StrAv23 and the list from the diagnostic records; NoAlarms is set when the period
// has none.
void Av_pr23(EventFillParts &parts);

// StrVm23 and the list from the intervention records; NoInterventions is set when
// the period has none.
void Vm_pr23(EventFillParts &parts);

} // namespace qm::viewer
