#pragma once

#include "scanner/views/dialogcontext.h"

#include <QString>

#include <cstdint>

class QDialog;

// The dialogs of the identification request ('i'): the decoded identification of
// the computer and its clock. The Tarvenix family sets the clock outright, the
// Mirelda protocol corrects its minute or second (requests/clockcorrection.h), Cosvari only
// shows it.
namespace qm::scanner {

namespace identificationid {
enum : int { kDescription = 1201, kDay, kMonth, kYear, kHour, kMinute, kSecond };
} // namespace identificationid

QDialog *makeTarvenixIdentification(CChannel &channel, const DialogContext &context);
QDialog *makeMireldaIdentification(CChannel &channel, const DialogContext &context);
QDialog *makeCosvariIdentification(CChannel &channel, const DialogContext &context);

// The description texts of the reply (lines end in "\r\n", as the device texts of
// the complex are kept).
QString TarvenixIdentificationText(const std::uint8_t *reply);

// The Mirelda-protocol reply: the extended layout (Delvane computers, firmware above
// 44) moves its fields; `yearFirst` (firmware above 44) orders its clock year,
// month, day.
struct MireldaIdentificationLayout {
    bool extended = false;
    bool yearFirst = false;
};
MireldaIdentificationLayout MireldaIdentificationLayoutOf(const CChannel &channel);
QString MireldaIdentificationText(const std::uint8_t *reply, MireldaIdentificationLayout layout);
// Appends the description of run 1..3 to `text`.
void MireldaRunDescription(const std::uint8_t *reply, QString &text, int run, bool extended);

} // namespace qm::scanner
