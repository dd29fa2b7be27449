#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordcursor.h"
#include "adapter/declarations/valuemarks.h"
#include "adapter/decoders/dailylayouts.h"
#include "platform/tables/error.h"
#include "platform/tables/table.h"

#include <span>
#include <type_traits>

// Filling the daily row that a decoder has appended, from its record and the
// declared layout. `base` is where the layout's offsets count from in the record
// the decoder was given (the network header's length for a network record).
namespace qm::adapter::daily {

// Each value is set on its own: one that the table cannot take (a field an older
// layout lacks) is logged and left blank, and the others are still set. Values that
// lie beyond the end of the record are left blank.
void setNumbers(tables::Table &row, const RecordCursor &record, std::span<const NumberField> numbers,
                const PacketContext &context, int base = 0);
void setMarked(tables::Table &row, const RecordCursor &record, std::span<const MarkedField> marked,
               const MarkReader &marks, const PacketContext &context, int base = 0);

// Av "A" when an alarm occurred, else " "; Vm "B" when there was an intervention, else " ".
void setEventMarks(tables::Table &row, bool alarm, bool intervention, const PacketContext &context);

// Notes a field of the daily row that the table could not take and leaves blank.
void logLeftBlank(const char *column, const tables::Error &error, const PacketContext &context);

// Sets one field by the setter of the value's type (a flag, a whole number, a real
// number, a time or a text), logging and leaving it blank when the table cannot
// take the value.
template <typename Value>
void setGuarded(tables::Table &row, const char *column, const Value &value, const PacketContext &context)
{
    try {
        tables::Field field = row.field(QLatin1StringView(column));
        if constexpr (std::is_same_v<Value, bool>)
            field.setBool(value);
        else if constexpr (std::is_integral_v<Value>)
            field.setInt64(value);
        else if constexpr (std::is_floating_point_v<Value>)
            field.setDouble(value);
        else if constexpr (std::is_same_v<Value, QDateTime>)
            field.setDateTime(value);
        else
            field.setString(value);
    } catch (const tables::Error &error) {
        if (error.kind() != tables::ErrorKind::Invalid)
            throw;
        logLeftBlank(column, error, context);
    }
}

// Notes a record the decoder cannot store and sets the packet's error flag.
void rejectRecord(PacketContext &context, const RecordCursor &record, const char *decoder, const char *why);

} // namespace qm::adapter::daily
