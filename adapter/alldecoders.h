#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/settings.h"
#include "adapter/intake/decoder.h"
#include "adapter/intake/intake.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "platform/tables/database.h"

#include <functional>

// Every decoder that the dispatch table names, registered in one call: the program
// and the tests that check the table against the scanner's records share it.
namespace qm::adapter {

struct DecoderParts {
    const AdapterSettings &settings;
    // The alarm texts (TypeAv, TypeAvk, TypeAvCv).
    tables::Database types;
    Alerts &alerts;
    FoxProTwins &twins;
    LegacyFiles &legacyFiles;
    // Sounds when a watched alarm is stored or a flow leaves its bounds.
    std::function<void()> beep;
};

void registerAllDecoders(Decoders &decoders, const IntakeSetup &setup, const DecoderParts &parts);

} // namespace qm::adapter
