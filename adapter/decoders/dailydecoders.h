#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"

namespace qm::adapter {

// The daily decoders under the names the dispatch table gives them (Sytki, SytkiCorr,
// ..., SytkiZMC), and the density-input upkeep of Cosvari pipes for the daily,
// operative and hourly packets. The twins and the legacy files outlive the decoders.
void registerDailyDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles);

} // namespace qm::adapter
