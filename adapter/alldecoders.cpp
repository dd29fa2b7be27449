/*
 * Passes one Decoders registry through the register function of each decoder group, handing every
 * group just those members of the setup and of DecoderParts that it takes. DecoderParts refers to
 * the settings, alerts, twins and legacy files without owning them.
 */
#include "adapter/alldecoders.h"

#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/controllers.h"
#include "adapter/decoders/currentvalues.h"
#include "adapter/decoders/dailydecoders.h"
#include "adapter/decoders/gas.h"
#include "adapter/decoders/ident.h"
#include "adapter/decoders/perioddecoders.h"
#include "adapter/decoders/staticparams.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/events/parameterpackets.h"

namespace qm::adapter {

void registerAllDecoders(Decoders &decoders, const IntakeSetup &setup, const DecoderParts &parts)
{
    registerIdentDecoders(decoders, parts.twins, parts.legacyFiles, setup.ombrel);
    registerStaticDecoders(decoders, parts.twins, parts.legacyFiles, setup.ombrel);
    registerGasDecoders(decoders);
    // The braces fill the group's own parts by position, so the values must stay in that order;
    // the period decoders below take theirs in a different one.
    registerEventDecoders(decoders, setup, {parts.types, parts.alerts, parts.twins, parts.legacyFiles, parts.beep});
    registerParameterPackets(decoders, setup);
    registerDailyDecoders(decoders, parts.twins, parts.legacyFiles);
    registerPeriodDecoders(decoders, setup, {parts.twins, parts.legacyFiles, parts.alerts, parts.beep});
    registerCurrentDecoders(decoders, parts.settings, parts.twins, parts.legacyFiles);
    registerAlarmSummaryDecoders(decoders, parts.twins);
    registerControllerDecoders(decoders, parts.settings, parts.twins, parts.alerts);
}

} // namespace qm::adapter
