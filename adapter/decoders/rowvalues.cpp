/*
 * Reads declared fields out of a device record and gathers column values until a table row can
 * take them. The byte and float readers check the declared kind first, so a mismatch ends in an
 * exception and not in a wrong number. editPipeRow opens the row and writeTo fills it; posting it
 * is left to the caller.
 */
#include "adapter/decoders/rowvalues.h"

#include <stdexcept>
#include <string>

namespace qm::adapter {

namespace {

void requireKind(const RecordField &field, FieldKind kind)
{
    if (field.kind != kind)
        throw std::logic_error(std::string("record field ") + field.name + " is of another kind");
}

} // namespace

std::uint8_t byteOf(const RecordCursor &record, const RecordField &field)
{
    requireKind(field, FieldKind::Byte);
    return record.u8(field.offset);
}

float floatOf(const RecordCursor &record, const RecordField &field)
{
    requireKind(field, FieldKind::Float);
    return record.f32(field.offset);
}

QByteArrayView bytesOf(const RecordCursor &record, const RecordField &field)
{
    // The kind is not checked here, so raw and text fields can be read this way, at the full width
    // they declare.
    return record.bytes(field.offset, field.width);
}

bool bitOf(const RecordCursor &record, const RecordField &field, std::uint8_t mask)
{
    return (byteOf(record, field) & mask) != 0;
}

std::optional<QDateTime> timeOf(const RecordCursor &record, const RecordField &field, const RecordTimeLayout &layout)
{
    return recordTime(bytesOf(record, field), layout, QTime(0, 0));
}

QTime contractHourTime(int hour)
{
    // 24 is refused as well: QTime(24, 0) would be an invalid time without raising any error.
    if (hour < 0 || hour > 23)
        throw std::runtime_error("contract hour " + std::to_string(hour) + " is no time of day");
    return QTime(hour, 0);
}

void RowValues::set(const char *column, QVariant value)
{
    // Only the pointer to the name is kept, so the name must live until writeTo. A column set
    // twice is written twice, in order.
    entries_.push_back({column, std::move(value), false});
}

void RowValues::setIfPresent(const char *column, QVariant value)
{
    entries_.push_back({column, std::move(value), true});
}

void RowValues::setFloat(const RecordCursor &record, const RecordField &field)
{
    set(field.name, double(floatOf(record, field)));
}

void RowValues::setByte(const RecordCursor &record, const RecordField &field)
{
    set(field.name, int(byteOf(record, field)));
}

void RowValues::writeTo(tables::Table &row) const
{
    for (const Entry &entry : entries_) {
        if (entry.optional && !row.hasField(QLatin1StringView(entry.column)))
            continue;
        row.field(QLatin1StringView(entry.column)).setVariant(entry.value);
    }
}

void editPipeRow(tables::Table &table, int pipeKey)
{
    if (table.locate(QStringLiteral("N_QorNit"), pipeKey)) {
        table.edit();
        return;
    }
    table.append();
    table.field(QStringLiteral("N_QorNit")).setInt(pipeKey);
}

void editPipeRow(tables::Table &table, int pipeKey, int run)
{
    // Runs of one pipe have rows of their own, so the pipe's key alone could open the row of
    // another run.
    if (table.locate(QStringLiteral("N_QorNit"), pipeKey, QStringLiteral("Nitka"), run)) {
        table.edit();
        return;
    }
    table.append();
    table.field(QStringLiteral("N_QorNit")).setInt(pipeKey);
    table.field(QStringLiteral("Nitka")).setInt(run);
}

} // namespace qm::adapter
