#pragma once

#include "adapter/core/alerts.h"
#include "adapter/events/alarmsender.h"
#include "adapter/intake/decoder.h"
#include "adapter/intake/intake.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "platform/tables/database.h"

#include <functional>

// The decoders of the event archives: alarms into `avar` (avarija, avar45, avarCS,
// avarZMC), interventions into `vmesh` (vmeshat, vmeshZMC) and the security archive
// into `bezop` (BezopArch), with the alarm monitor and the alarm sender behind the
// alarms of local packets.
//
//   registerEventDecoders(decoders, setup, {adapter.databases().types, adapter.alerts(), twins, legacyFiles,
//                                           [] { QApplication::beep(); }});
namespace qm::adapter {

// What the event decoders work with beside the intake's tables and settings.
struct EventDecoderParts {
    // The alarm texts (TypeAv, TypeAvk, TypeAvCv).
    tables::Database types;
    Alerts &alerts;
    FoxProTwins &twins;
    LegacyFiles &legacyFiles;
    // Sounds when a watched alarm is stored.
    std::function<void()> beep;
    AlarmSender::Options sender = {};
};

// Registers the event decoders, and the set-up of local alarm packets for the
// alarm sender, with the intake's live tables, working folder and settings.
void registerEventDecoders(Decoders &decoders, const IntakeSetup &setup, EventDecoderParts parts);

} // namespace qm::adapter
