#pragma once

#include "scanner/views/dialogcontext.h"

// The daily alarm archive and the gas composition archive.
namespace qm::scanner {

// Cosvari computers and Mirelda-protocol firmware below 38: day records (Cosvari),
// day summaries of five alarm groups (firmware 36 and 37) or alarm situations.
QDialog *makeDailyAlarmArchive(CChannel &channel, const DialogContext &context);
// Later firmware: one line per set flag of each alarm situation, beside the values
// frozen when it began.
QDialog *makeDailyAlarmArchiveV38(CChannel &channel, const DialogContext &context);
// The 23 components and properties of each analysis, with the flags of each value.
QDialog *makeGasCompositionArchive(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
