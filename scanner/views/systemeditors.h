#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The computer-wide system-parameter editors, written with function code 35 and
// no run byte. The Cosvari and Mirelda editors keep the device's time-change
// rules in the reply frame, edited there by the rule dialog (timechange.h).
namespace qm::scanner {

// Types Tarvenix and Brastow; Quindle adds the sleep mode.
QDialog *makeTarvenixSystemParams(CChannel &channel, const DialogContext &context);
QDialog *makeQuindleSystemParams(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariSystemParams(CChannel &channel, const DialogContext &context);
// Every Mirelda-protocol computer.
QDialog *makeMireldaSystemParams(CChannel &channel, const DialogContext &context);

namespace systemid {
enum : int {
    kRelayOff = 1301, kRelayDifferential, kRelayVolume, kRelayOther,
    kCycle, kContractHour, kBattery, kCtsDelay, kOpenLimit, kCloseLimit, kControlVolume, kSwitchTime, kSwitchDelay,
    kSleepOn, kSleepOff,
    kPeriod, kSummer, kWinter, kObjectName
};
} // namespace systemid

} // namespace qm::scanner
