#pragma once

#include "scanner/views/dialogcontext.h"

class QDialog;

// The views of a run's instantaneous values, read from the device's reply to the
// request 'c': a text report for the Tarvenix family (template 207) and for the
// Mirelda protocol (208), a parameter list for Cosvari computers (148).
namespace qm::scanner {

QDialog *makeTarvenixInstantValues(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaInstantValues(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariInstantValues(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
