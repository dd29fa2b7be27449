#pragma once

#include "viewer/core/pipecontext.h"
#include "viewer/views/eventfill.h"

#include <QString>

// The security archive of the selected pipe's period: each bezop record with its
// event text from the family's security table of the "Types" database, one line of
// the work table StrAV, and one list row while the security view ('b') is shown.
namespace qm::viewer {

// "TypeBezopMR" for the Mirelda family, "TypeBezopCv" for Cosvari, "TypeBezMR" for
// every other family.
QString SecurityTextTable(const PipeContext &pipe);

// StrAV and the list from the live bezop records (the month archives do not hold
// them).
void Bez_pr(EventFillParts &parts);

} // namespace qm::viewer
