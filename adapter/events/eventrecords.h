#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordcursor.h"
#include "adapter/declarations/recordtime.h"
#include "platform/tables/table.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// The event archives of the flow computers as the adapter reads them: alarms,
// interventions (changed settings) and the security archive, from local packets
// and from network records. Each layout is declared once as data, the column of the
// row beside the bytes that fill it; the decoders write their rows by it and the
// tests build records by it.
//
// Local records begin with six time bytes (date in the order the decoder's device
// uses, then hour, minute, second). Offsets of network records count from the
// start of the packet data, NetRecordHeader included: the record's type byte is at
// 5 and its time (DeviceMinutes, decoded by the intake) at 6.
namespace qm::adapter::events {

enum class ColumnKind : std::uint8_t {
    Byte,  // one unsigned byte
    Word,  // 16 bits, least significant byte first
    Float, // IEEE single, least significant byte first; blank when it is no finite number
    Chars, // `chars` bytes as characters, up to the first zero byte
};

struct Column {
    const char *name;
    int offset;
    ColumnKind kind;
    int chars = 0;

    int width() const;
};

struct EventLayout {
    const char *name;
    // The bytes that its decoder reads: of a local record from its first byte, of a
    // network record from the start of the packet data.
    int bytesRead;
    std::span<const Column> columns;

    // The column of that name; std::logic_error when the layout has none.
    const Column &column(const char *name) const;
};

// Alarm of avarija and avarCS (13 bytes): code, parameter kind and number, value;
// BVal repeats the value's first byte.
extern const EventLayout alarm13;
// Alarm of avar45 (14 bytes): as alarm13 with the value one byte later (byte 9 unread).
extern const EventLayout alarm14;
extern const EventLayout networkAlarm;
// Intervention of vmeshat (16 bytes): the kind and number of the changed
// parameter, the old and the new value as four bytes and as a float each.
extern const EventLayout intervention;
extern const EventLayout networkIntervention;
// Security record of BezopArch (20 bytes): line, channel, event code, two extra
// codes and the object's name; bytes 16..19 are not read.
extern const EventLayout security;

// The value of a device float that a Float column takes: nothing for a NaN or an infinity.
std::optional<double> storable(float value);

// Fills every column of the layout, from the record, in the row that `table` is
// appending or editing.
void writeColumns(tables::Table &table, const RecordCursor &record, const EventLayout &layout);

// The date order of an event record of the security and intervention archives:
// year, month, day for family 2 from firmware 45 on, else month, day, year.
const RecordTimeLayout &eventTimeLayout(const PacketContext &context);
// The date order of an alarm record: year, month, day from firmware 45 on.
const RecordTimeLayout &alarmTimeLayout(const PacketContext &context);

// The record's time, or nothing when its bytes make no calendar date and time.
std::optional<QDateTime> recordTimeOf(const RecordCursor &record, const RecordTimeLayout &layout);

// A row of the pipe at this time exists that `same` takes. The table keeps no
// filter afterwards.
bool rowExists(tables::Table &table, int pipeKey, const QDateTime &time,
               const std::function<bool(const tables::Table &row)> &same);

} // namespace qm::adapter::events
