#pragma once

#include "scanner/views/dialogcontext.h"

// The alarm lists of the three device families: one row per alarm record with its
// time, its text and the run (the volume for Cosvari).
namespace qm::scanner {

QDialog *makeTarvenixAlarms(CChannel &channel, const DialogContext &context);
// Records of code 149 are listed only with [groups] alarm149.
QDialog *makeMireldaAlarms(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariAlarms(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
