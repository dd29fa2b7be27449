#pragma once

#include "scanner/records/recordsize.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// Byte order of the records sent to the database. Computers whose [qor<N>] swap is
// 0 keep multi-byte values most significant byte first; their records are turned
// into the little-endian layouts the database adapter decodes, field by field, as
// declared here per letter.
namespace qm::scanner {

class CChannel;

// What picks the fields of a letter beside family, firmware, board and flags.
struct ByteOrderDevice {
    RecordDevice device;
    bool noless25 = false;
};

ByteOrderDevice byteOrderDeviceOf(const CChannel &channel);

// A field whose bytes are reversed: a 64-bit value (width 8), a 32-bit one (4) or a
// 16-bit one (2).
struct ReversedField {
    int offset = 0;
    int width = 4;
    bool operator==(const ReversedField &) const = default;
};

// The fields of one record of `letter` (records of alarms and interventions say by
// their code whether their value is reversed), those that lie inside `size` bytes.
std::vector<ReversedField> ReversedFields(char letter, const ByteOrderDevice &device, const std::uint8_t *record,
                                          int size);

// Reverses the fields of every whole record of `recordSize` bytes in `records`.
void ReverseRecordBytes(char letter, const ByteOrderDevice &device, QByteArray &records, int recordSize);

} // namespace qm::scanner
