#pragma once

#include "scanner/views/dialogcontext.h"

#include <array>

class QDialog;
class QLineEdit;

// The static-parameter editors of Mirelda-protocol computers (Mirelda, Pendrel,
// Delvane, eeprom): one run's gas quality and, with [groups] stat, its
// construction data, sent back over the reply's own block in the computer's byte
// order. Control ids: staticfields.h.
namespace qm::scanner {

// Firmware below 45: the basic layout, with composition, with three-coefficient
// steel expansion, with both; firmware 45 on: the extended layout.
QDialog *makeMireldaStaticParams(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaStaticParamsBlend(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaStaticParamsKtr3(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaStaticParamsKtr3Blend(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaStaticParamsV45(CChannel &channel, const DialogContext &context);

// Methane as the remainder: 100 minus CO2, N2, C2H6, C3H8, C4H10, C5H12 and H2S
// (a text that is no number counts as 0), shown in `methane`.
void MireldaBlendMethaneUpdate(QLineEdit *methane, const std::array<QLineEdit *, 7> &others);

} // namespace qm::scanner
