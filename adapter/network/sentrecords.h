#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/intake/livestore.h"
#include "platform/tables/table.h"

// A calling-in record is known by what its device sent. One at a reading its table
// holds already (with, for alarms, interventions and daily alarm summaries, the
// field that tells records of one reading apart) is that record sent again: the
// network server lost the answer, the packet buffer offered it again after a kill,
// the gap finder asked for it once more. It stores nothing, whatever the
// configuration, the ident row or its own last digits make of it now.
//
// Only a reading that the machine's zone shows more than once (the hour that the
// change to winter time repeats) holds more rows, as many as the zone shows it.
// Nothing in a record says which of the two hours it belongs to, so there records
// are told apart by their bytes, which the table AutumnRec keeps of every record
// stored at such a reading: a record alike in every byte to one kept is that record
// sent again. Two records of the repeated hour alike in every byte (no flow, and
// every reading the same to the last bit) are one record to this rule.
//
//   SentRecords sent(setup.store);
//   if (sent.admit(tables.main(), context))
//       decoder->decode(context, cursor, tables);
namespace qm::adapter {

inline constexpr char kAutumnRecords[] = "AutumnRec";

class SentRecords {
  public:
    explicit SentRecords(const LiveStore &store);

    // Whether the record (a d, r, L, a or u record, its time in context.recordTime)
    // is new to `table`, its live table open in the packet's transaction. A new record
    // at a reading the zone repeats has its bytes kept here at once, committed before
    // the caller's row: a row is never stored without them, and bytes kept for a
    // row that then failed only mean that its next offer is compared with them.
    bool admit(tables::Table &table, const PacketContext &context) const;

  private:
    bool isKept(const PacketContext &context, const QByteArray &sent) const;
    void keep(const PacketContext &context, const QByteArray &sent) const;

    const LiveStore &store_;
};

// The reading that a calling-in record's row stands for: daily and hourly rows the
// hour their record was made in, the others the record's own time.
QDateTime rowReading(const PacketContext &context);

} // namespace qm::adapter
