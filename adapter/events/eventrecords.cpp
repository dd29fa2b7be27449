/*
 * Copies event records into table rows by means of constant column lists, so that offsets stand in
 * one place and no decoder carries its own. writeColumns walks a layout and writeColumn picks the
 * conversion by column kind, while column() hands single offsets to decoders that must look at a
 * value before a row exists. The remaining functions choose the byte order of the date and look
 * for a row that is stored already.
 */
#include "adapter/events/eventrecords.h"

#include "common/config/devicetext.h"
#include "common/device.h"
#include "platform/codepage/codepage.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qm::adapter::events {

namespace {

using K = ColumnKind;

constexpr int kModernFirmware = 45;

// Val and BVal start at the same byte on purpose: one reads four bytes as a float, the other only
// the first of them as a number.
constexpr Column kAlarm13[] = {
    {"T_Avar", 6, K::Byte}, {"T_Param", 7, K::Byte}, {"N_Par", 8, K::Byte}, {"Val", 9, K::Float}, {"BVal", 9, K::Byte},
};
constexpr Column kAlarm14[] = {
    {"T_Avar", 6, K::Byte}, {"T_Param", 7, K::Byte}, {"N_Par", 8, K::Byte}, {"Val", 10, K::Float}, {"BVal", 10, K::Byte},
};
constexpr Column kNetworkAlarm[] = {
    {"T_Avar", 10, K::Byte}, {"T_Param", 11, K::Byte}, {"N_Par", 12, K::Byte}, {"Val", 15, K::Float},
    {"BVal", 15, K::Byte},
};
// Bytes 8..11 fill both BVal11..BVal14 and SVal1, and bytes 12..15 both BVal21..BVal24 and SVal2,
// so the raw bytes stay readable when the float is blank.
constexpr Column kIntervention[] = {
    {"Ch_Par", 6, K::Byte},  {"N_Par", 7, K::Byte},   {"BVal11", 8, K::Byte},  {"BVal12", 9, K::Byte},
    {"BVal13", 10, K::Byte}, {"BVal14", 11, K::Byte}, {"SVal1", 8, K::Float},  {"BVal21", 12, K::Byte},
    {"BVal22", 13, K::Byte}, {"BVal23", 14, K::Byte}, {"BVal24", 15, K::Byte}, {"SVal2", 12, K::Float},
};
constexpr Column kNetworkIntervention[] = {
    {"Ch_Par", 11, K::Byte}, {"BVal11", 13, K::Byte}, {"BVal12", 14, K::Byte}, {"BVal13", 15, K::Byte},
    {"BVal14", 16, K::Byte}, {"SVal1", 13, K::Float}, {"BVal21", 17, K::Byte}, {"BVal22", 18, K::Byte},
    {"BVal23", 19, K::Byte}, {"BVal24", 20, K::Byte}, {"SVal2", 17, K::Float},
};
constexpr Column kSecurity[] = {
    {"Nit", 6, K::Byte},       {"N_Canal", 7, K::Byte},       {"Cod", 8, K::Word},
    {"Dop_Cod1", 10, K::Byte}, {"Dop_Cod2", 11, K::Byte},     {"Name", 12, K::Chars, 4},
};

// Device text in a table is bounded and holds no control characters.
QString charsOf(QByteArrayView bytes)
{
    // Without a zero byte the whole field is text, so a name that fills all 4 bytes needs no
    // terminator.
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = bytes.first(end < 0 ? bytes.size() : end).toByteArray();
    return sanitizeDeviceText(codepage::fromCp1251(text), int(bytes.size()));
}

void writeColumn(tables::Table &table, const RecordCursor &record, const Column &column)
{
    tables::Field field = table.field(QLatin1StringView(column.name));
    switch (column.kind) {
    case K::Byte:
        field.setInt(record.u8(column.offset));
        return;
    case K::Word:
        field.setInt(record.u16(column.offset));
        return;
    case K::Float:
        // A NaN or infinity clears the field instead of leaving it untouched, because the row may
        // be one under edit that still holds an older value.
        if (const std::optional<double> value = storable(record.f32(column.offset)))
            field.setDouble(*value);
        else
            field.clear();
        return;
    case K::Chars:
        field.setString(charsOf(record.bytes(column.offset, column.chars)));
        return;
    }
}

} // namespace

int Column::width() const
{
    switch (kind) {
    case K::Byte:
        return 1;
    case K::Word:
        return 2;
    case K::Float:
        return 4;
    case K::Chars:
        return chars;
    }
    // Reached only when kind holds a value outside the enumeration.
    return 0;
}

// Compares the text of the names, not the pointers, and is case-sensitive.
const Column &EventLayout::column(const char *wanted) const
{
    for (const Column &c : columns) {
        if (std::strcmp(c.name, wanted) == 0)
            return c;
    }
    throw std::logic_error(std::string(name) + " has no column " + wanted);
}

// bytesRead must reach the end of the furthest column: here Val starts at 9 and takes 4 bytes,
// which gives 13.
const EventLayout alarm13{"alarm13", 13, kAlarm13};
const EventLayout alarm14{"alarm14", 14, kAlarm14};
const EventLayout networkAlarm{"networkAlarm", 19, kNetworkAlarm};
const EventLayout intervention{"intervention", 16, kIntervention};
const EventLayout networkIntervention{"networkIntervention", 21, kNetworkIntervention};
const EventLayout security{"security", 16, kSecurity};

std::optional<double> storable(float value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return double(value);
}

void writeColumns(tables::Table &table, const RecordCursor &record, const EventLayout &layout)
{
    for (const Column &column : layout.columns)
        writeColumn(table, record, column);
}

const RecordTimeLayout &eventTimeLayout(const PacketContext &context)
{
    // Both conditions count: family 2 with firmware 45 gets year first, another family with
    // firmware 50 still month first.
    const bool modern = context.family == int(FamilyCode::MireldaProtocol) && context.firmware >= kModernFirmware;
    return modern ? timelayouts::kYmdHms : timelayouts::kMdyHms;
}

const RecordTimeLayout &alarmTimeLayout(const PacketContext &context)
{
    // Unlike eventTimeLayout this ignores the family, so alarms and interventions of one device
    // can differ in date order.
    return context.firmware >= kModernFirmware ? timelayouts::kYmdHms : timelayouts::kMdyHms;
}

std::optional<QDateTime> recordTimeOf(const RecordCursor &record, const RecordTimeLayout &layout)
{
    return recordTime(record.bytes(), layout, QTime(0, 0));
}

bool rowExists(tables::Table &table, int pipeKey, const QDateTime &time,
               const std::function<bool(const tables::Table &row)> &same)
{
    table.setFilter(QStringLiteral("N_QorNit"), pipeKey, QStringLiteral("Dat"), time);
    bool found = false;
    // After a match next() still runs once before the loop ends, so the cursor must not be taken
    // to rest on the matching row.
    for (bool more = table.first(); more && !found; more = table.next())
        found = same(table);
    table.clearFilter();
    return found;
}

} // namespace qm::adapter::events
