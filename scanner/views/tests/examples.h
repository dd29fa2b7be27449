#pragma once

// Worked examples of a list view and a parameter editor on the dialog frame, as the
// scanner's real views and editors are written; the frame's tests and screenshots
// drive them.
#include "scanner/views/dialogcontext.h"

#include <QByteArray>

class QDialog;

namespace qm::scanner::examples {

// Cycle records ('k', 29 bytes) of a Mirelda-protocol computer: the start stamp
// in bytes 0..5 (month, day, two-digit year, hour, minute, second), the volume at
// byte 9 and the pressure at byte 17.
QDialog *makeCycleView(CChannel &channel, const DialogContext &context);
QByteArray cycleRecord(int day, float volume, const QByteArray &pressure, bool swap);

// A static-parameter editor of a Mirelda-protocol computer. Its reply block from
// byte 5: run name (16 bytes), density, CO2, pipe diameter, atmospheric pressure
// and four bytes it does not show; a device time stamp follows (month, day, year,
// hour, minute, second at 41..46). The write (function 3, 59 bytes) sends the
// block back behind the password, the edited fields over it.
inline constexpr int kName = 1001, kDensity = 1002, kCo2 = 1003, kPipe = 1004, kAtmosphere = 1005;
QDialog *makeStaticEditor(CChannel &channel, const DialogContext &context);
// Its reply for computer 5, run 2, the floats in the computer's byte order.
QByteArray staticReply(bool swap);

} // namespace qm::scanner::examples
