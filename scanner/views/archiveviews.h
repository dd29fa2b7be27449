/*
 * Declares the factories that turn a channel's reply into an archive or chromatograph dialog. They
 * share one signature, so a caller can keep them in a single table of function pointers and choose
 * by reply and device. That choice rests with the caller: the signature has no way to tell that a
 * factory does not suit the reply, apart from the pointer it returns.
 */
#pragma once

#include "scanner/views/dialogcontext.h"

// The forward declaration is enough for returning pointers; code that uses the dialog's members
// has to include the Qt header itself.
class QDialog;

// The archive views of the scanner's result dialogs: interval records of every
// family, the daily records of newer Mirelda-protocol firmware, the cycle archive
// by index and the chromatograph controller's answers.
namespace qm::scanner {

QDialog *makeTarvenixArchive(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaArchive(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaArchiveP26(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaHourlyArchiveEnergy(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaOperativeArchiveV45(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaHourlyArchiveV45(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariArchive(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariArchiveV7(CChannel &channel, const DialogContext &context);

QDialog *makeMireldaDailyArchiveV38(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaDailyArchiveV45(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaDailyArchiveReverse(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaDailyArchiveP26(CChannel &channel, const DialogContext &context);

QDialog *makeMireldaCycleByIndex(CChannel &channel, const DialogContext &context);

QDialog *makeHemlarIdentification(CChannel &channel, const DialogContext &context);
QDialog *makeHemlarDiagnostics(CChannel &channel, const DialogContext &context);
QDialog *makeHemlarInterventions(CChannel &channel, const DialogContext &context);
QDialog *makeHemlarInstantValues(CChannel &channel, const DialogContext &context);
QDialog *makeHemlarCalibrationQuality(CChannel &channel, const DialogContext &context);
QDialog *makeHemlarAverages(CChannel &channel, const DialogContext &context);

} // namespace qm::scanner
