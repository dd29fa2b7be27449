#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The operative static-parameter editors of Mirelda-protocol computers: a few
// gas-quality values of the request's run, written with function code 10 to the
// computer's address within its node. Only the values the operator ticks are
// sent; the others the device keeps.
namespace qm::scanner {

// Open before any exchange: the operator ticks and types density, CO2, N2 and
// the atmospheric pressure (and in the alternative editor the higher heat of
// combustion).
QDialog *makeOperativeStaticParams(CChannel &channel, const DialogContext &context);
QDialog *makeOperativeStaticParamsAlt(CChannel &channel, const DialogContext &context);
// Shows the gas composition the device sent; unticked values go as -1.
QDialog *makeOperativeGasComposition(CChannel &channel, const DialogContext &context);

namespace operativeid {
enum : int {
    kAtmosphereBox = 1401, kAtmosphere, kDensityBox, kDensity, kCo2Box, kCo2, kN2Box, kN2, kHeatBox, kHeat,
    kPassword,
    // The 28 lines of the gas composition: box and value of line i (0..27).
    kComponentBox = 1501,
    kComponent = 1601
};
} // namespace operativeid

} // namespace qm::scanner
