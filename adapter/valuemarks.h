#pragma once

#include "adapter/recordcursor.h"

#include <QString>

#include <cstdint>

// Value marks: a device keeps a validity flag in the two lowest bits of the first
// (least significant) byte of a float. The one-character mark fields beside the
// measured values (PD, PT, PP, PL, PQ, PR, P0..P22) show it as " ", "'" or "*".
namespace qm::adapter {

enum class MarkRule {
    S, // Tarvenix, Cosvari, Delvane: bit 0 set " ", clear "*"
    T, // other family 2 decoders: bit 0 clear "*"; bit 0 set and (bit 1 set or firmware below 25) " "; else "'"
    N, // network records: as T without the firmware condition
};

// The mark of a float whose first byte is `lowByte`.
QString valueMark(std::uint8_t lowByte, MarkRule rule, int firmware = 25);

// A marked float as stored: its value, with the two flag bits cleared when
// `clearFlags` (rules T and N, and the Delvane decoder), and its mark.
struct MarkedValue {
    float value = 0;
    QString mark;
};
MarkedValue readMarked(const RecordCursor &record, qsizetype at, MarkRule rule, bool clearFlags, int firmware = 25);

// The float at `at` with its two flag bits cleared.
float withoutFlagBits(const RecordCursor &record, qsizetype at);

} // namespace qm::adapter
