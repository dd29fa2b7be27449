#pragma once

#include "common/language.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The texts of the status word of a chromatograph controller (StatusC), one per
// bit, in Russian and Ukrainian, and the block of them that the status window lists.
namespace qm::adapter {

struct ControllerStatusTexts {
    // The controller's own chromatograph: one text per bit 0..15.
    std::array<QString, 16> own;
    // A chromatograph of another kind ([qor<N>] typ_chrom not 0): bits 0..3 only.
    std::array<QString, 4> other;
};

// fillControllerStatusTexts: both tables in the language (Russian unless Ukrainian).
ControllerStatusTexts fillControllerStatusTexts(UiLanguage language);

// The block for one status record: a separator line, the record's date and time,
// another separator, then the text of each set bit from bit 0 up.
QStringList controllerStatusBlock(const QDateTime &time, std::uint16_t status, int chromatographType,
                                  UiLanguage language);

} // namespace qm::adapter
