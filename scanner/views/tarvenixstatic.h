#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The static-parameter editors of the Tarvenix family: one run's parameters,
// every field of the block written by the editor itself, little-endian. Control
// ids: staticfields.h.
namespace qm::scanner {

// Types Tarvenix and Brastow.
QDialog *makeTarvenixStaticParams(CChannel &channel, const DialogContext &context);
// Quindle: the pipe and orifice expansion coefficients and the sensor limits, or
// with [qorN] ktr3coeff the three-coefficient expansion of pipe and orifice.
QDialog *makeQuindleStaticParams(CChannel &channel, const DialogContext &context);
QDialog *makeQuindleKtr3StaticParams(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
