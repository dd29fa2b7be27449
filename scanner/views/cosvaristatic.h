#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The static-parameter editor of Cosvari computers: what may change follows the
// flags of the device's own reply, and the orifice diameter is held to limits
// from the pipe diameter and the tapping. Control ids: staticfields.h, and
// cosvaristatic.cpp for the averaging-tube fields.
namespace qm::scanner {

QDialog *makeCosvariStaticParams(CChannel &channel, const DialogContext &context);

namespace staticid {
// The averaging tube's fields, which share their offsets with the orifice ones.
enum : int { kCalibration = 1101, kOntExpansion, kReynolds, kOrificeConstant, kPipeConstant };
} // namespace staticid

} // namespace qm::scanner
