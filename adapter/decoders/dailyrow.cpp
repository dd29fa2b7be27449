/*
 * Copies the values of one record into a daily row by walking the layout tables. For each entry
 * the bytes are first checked against the record's length, then read, then set through setGuarded,
 * so a short record or a refused value costs single fields and not the row. Appending the row
 * beforehand and posting it afterwards are left to the caller. A record that cannot be stored goes
 * to rejectRecord instead.
 */
#include "adapter/decoders/dailyrow.h"

#include "adapter/declarations/log.h"

#include <algorithm>

namespace qm::adapter::daily {

namespace {

// Bits 17 to 30 of the word belong to neither mask and are ignored.
constexpr std::uint32_t kDurationWhole = 0x1FFFF;
constexpr std::uint32_t kDurationHalf = 0x80000000;
constexpr double kTotalUnit = 10000;

bool inside(const RecordCursor &record, qsizetype at, int width)
{
    // A value may end exactly at the record's end: nAv at 59 with width 2 fits a record of 61
    // bytes.
    return at + width <= record.size();
}

// The value of a number of the record.
double numberValue(const RecordCursor &record, qsizetype at, Number number, const PacketContext &context)
{
    switch (number) {
    case Number::Float:
        return record.f32(at);
    case Number::Thousands:
        return record.f32(at) / 1000.0;
    case Number::ThousandsUnlessCondensate:
        // A reading of 2500 is stored as 2.5, or as 2500 when the run carries condensate.
        return context.ident.Kondens == 1 ? record.f32(at) : record.f32(at) / 1000.0;
    case Number::Int32:
        return record.i32(at);
    case Number::Int32NotNegative:
        return std::max(record.i32(at), 0);
    case Number::Word:
        return record.u16(at);
    case Number::PackedDuration: {
        const std::uint32_t word = record.u32(at);
        // 0x80000005 gives 5.5: 5 from the low bits and a half from bit 31.
        return double(word & kDurationWhole) + ((word & kDurationHalf) ? 0.5 : 0.0);
    }
    case Number::SplitTotal:
        // A count of 12 and a remainder of 345.5 give 120345.5. The product is formed in double,
        // because counts above 214748 would overflow 32 bits.
        return double(record.i32(at)) * kTotalUnit + record.f32(at + 4);
    }
    return 0;
}

} // namespace

void logLeftBlank(const char *column, const tables::Error &error, const PacketContext &context)
{
    qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1: %2 of the daily row left blank: %3")
                                          .arg(keyText(context), QLatin1StringView(column), error.message());
}

void setNumbers(tables::Table &row, const RecordCursor &record, std::span<const NumberField> numbers,
                const PacketContext &context, int base)
{
    for (const NumberField &field : numbers) {
        const qsizetype at = base + field.offset;
        if (inside(record, at, widthOf(field.number)))
            setGuarded(row, field.column, numberValue(record, at, field.number, context), context);
    }
}

void setMarked(tables::Table &row, const RecordCursor &record, std::span<const MarkedField> marked,
               const MarkReader &marks, const PacketContext &context, int base)
{
    for (const MarkedField &field : marked) {
        const qsizetype at = base + field.offset;
        if (!inside(record, at, 4))
            continue;
        const MarkedValue value = field.isDifferential() ? marks.readDifferential(record, at) : marks.read(record, at);
        // Value and mark are set separately, so a table that lacks the mark column still gets the
        // value.
        setGuarded(row, field.column, double(value.value), context);
        setGuarded(row, field.mark, value.mark, context);
    }
}

void setEventMarks(tables::Table &row, bool alarm, bool intervention, const PacketContext &context)
{
    setGuarded(row, "Av", alarm ? QStringLiteral("A") : QStringLiteral(" "), context);
    setGuarded(row, "Vm", intervention ? QStringLiteral("B") : QStringLiteral(" "), context);
}

void rejectRecord(PacketContext &context, const RecordCursor &record, const char *decoder, const char *why)
{
    context.error = true;
    // Shortened to the record's size because first() must not be asked for more bytes than there
    // are.
    const QByteArray head = record.bytes().first(std::min<qsizetype>(record.size(), 9)).toByteArray().toHex(' ');
    qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1: %2 does not store the record at byte %3 (%4): %5")
                                          .arg(keyText(context), QLatin1StringView(decoder))
                                          .arg(record.offset())
                                          .arg(QString::fromLatin1(head), QLatin1StringView(why));
}

} // namespace qm::adapter::daily
