#pragma once

#include "adapter/core/alerts.h"
#include "adapter/intake/decoder.h"
#include "adapter/intake/intake.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"

#include <functional>

// The decoders of periods shorter than a day under the names the dispatch table
// gives them: operative records into hour1 (hour, hourCorr, hourAga8, hourDelv,
// hour45, hourCVN, hourCVNPL, hourDR, hourDRPL), hourly records into rour (Rour45,
// RourFormat3, RourFormat4, RourCVN, RourCVNPL, RourDR, RourDRPL, RourZMC, and
// hourCorr and hourDelv for the operative layout) and cycles into cykl (hourCorr,
// hourCVN, hourCVNPL), with the flow-bound check of the operative rows.
//
//   registerPeriodDecoders(decoders, setup, {twins, legacyFiles, adapter.alerts(), [] { QApplication::beep(); }});
namespace qm::adapter {

// What the decoders work with beside the intake's tables and settings. The twins,
// the legacy files and the alerts outlive the decoders.
struct PeriodDecoderParts {
    FoxProTwins &twins;
    LegacyFiles &legacyFiles;
    Alerts &alerts;
    // Sounds when a volume is outside its pipe's bounds.
    std::function<void()> beep;
};

// Registers the decoders and, before a packet's table is opened, the fields that
// its layout writes and an older table lacks. The flow-bound check reads the
// settings and the working folder (Granic, ContRasx) of `setup`.
void registerPeriodDecoders(Decoders &decoders, const IntakeSetup &setup, PeriodDecoderParts parts);

} // namespace qm::adapter
