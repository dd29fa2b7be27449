#pragma once

#include "scanner/views/dialogcontext.h"

// The intervention lists: one row per intervention record with its time, the
// parameter changed, its old and new value and (not Cosvari) the run.
namespace qm::scanner {

// Tarvenix, Quindle and Brastow computers, each with its own names and values.
QDialog *makeTarvenixInterventions(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaInterventions(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariInterventions(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
