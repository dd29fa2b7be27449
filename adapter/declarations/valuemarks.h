#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordcursor.h"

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

// The mark of a differential pressure: for a counter-type meter (ident Schet = 1)
// on a run that is not ultrasonic, rules T and N give " " where they give "'".
QString differentialMark(std::uint8_t lowByte, MarkRule rule, int firmware, bool counterMeter);

// How a decoder takes the marks of one packet: its rule, whether it clears the
// flag bits, and what the packet context tells of the device and the run.
//
//   const MarkReader marks(MarkRule::T, true, context);
//   const MarkedValue dp = marks.readDifferential(record, 13);   // Perep, PP
//   const MarkedValue p = marks.read(record, 17);                // Davl, PD
class MarkReader {
  public:
    MarkReader(MarkRule rule, bool clearFlags, const PacketContext &context);

    MarkedValue read(const RecordCursor &record, qsizetype at) const;
    MarkedValue readDifferential(const RecordCursor &record, qsizetype at) const;

  private:
    MarkRule rule_;
    bool clearFlags_;
    int firmware_;
    // ident Schet = 1 and the run's Ultr<k> is not 1.
    bool counterMeter_;
};

} // namespace qm::adapter
