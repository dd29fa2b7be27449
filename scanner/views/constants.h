#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The constants editor of a Mirelda-protocol run: which of pressure, temperature
// and differential pressure work on a constant, and those constants.
namespace qm::scanner {

namespace constantsid {
enum : int { kPressureTicked = 1221, kTemperatureTicked, kDifferentialTicked, kPressure, kTemperature, kDifferential };
} // namespace constantsid

QDialog *makeMireldaConstants(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
