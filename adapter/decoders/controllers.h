#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/settings.h"
#include "adapter/events/eventrecords.h"
#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"

// The decoders of the chromatograph controller's archives, each record one row:
// diagnostics (alarmPelmark into diag23), interventions (vmeshPelmark, audi23),
// calibration quality (calibrPelmark, calibrPlcHDM, calibr23), 5-minute analyses
// (mgnovPelmark, mgnv23) and hourly and daily values (nakoplPelmark, houp23 and
// days23). A 5-minute record with a status word other than 0 is listed in the
// status window while [groups] status is on.
//
//   registerControllerDecoders(decoders, adapter.settings(), twins, adapter.alerts());
namespace qm::adapter {

void registerControllerDecoders(Decoders &decoders, const AdapterSettings &settings, FoxProTwins &twins,
                                Alerts &alerts);

// Every controller record begins with its time stamp: year − 2000, month, day,
// hour, minute, second. The layouts of what follows, by decoder name.
namespace controller {
extern const events::EventLayout diagnostics;   // alarmPelmark
extern const events::EventLayout intervention;  // vmeshPelmark
extern const events::EventLayout calibration;   // calibrPelmark
extern const events::EventLayout calibrationPV; // calibrPlcHDM
extern const events::EventLayout analysis;      // mgnovPelmark
extern const events::EventLayout totals;        // nakoplPelmark; its end time in bytes 6..8
inline constexpr int kStatusAt = 7;             // StatusC of an analysis record
inline constexpr int kEndHourAt = 6;            // of a totals record: bits 0-4 the hour,
inline constexpr std::uint8_t kNextDay = 0x80;  // bit 7 the next day
} // namespace controller

} // namespace qm::adapter
