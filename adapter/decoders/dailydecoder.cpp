#include "adapter/decoders/dailydecoder.h"

#include "adapter/decoders/dailyrow.h"
#include "adapter/decoders/legacyday.h"
#include "adapter/outputs/legacylayouts.h"

namespace qm::adapter::daily {

namespace {

constexpr std::uint8_t kEndsNextDay = 0x80;

// The end of a stretch; a bit of the end hour's byte moves it to the next day for
// firmware 25 and above.
std::optional<QDateTime> stretchEnd(const StretchEnd &end, const RecordCursor &record, int firmware)
{
    std::optional<QDateTime> time = recordTime(record.bytes(), end.time, QTime());
    const bool nextDay = end.nextDay == StretchEnd::NextDay::FromFirmware25 && firmware >= 25 &&
                         (record.u8(end.time.hour) & kEndsNextDay);
    if (time && nextDay)
        time = time->addDays(1);
    return time;
}

float floatAt(const RecordCursor &record, int offset)
{
    return offset < 0 ? 0.0f : record.f32(offset);
}

DayStretch stretchOf(const DailyLayout &layout, const RecordCursor &record, const QDateTime &start)
{
    const LegacyValues &at = layout.legacyValues;
    DayStretch stretch;
    stretch.date = start.date();
    stretch.start = start.time();
    if (layout.end) {
        stretch.endHour = record.u8(layout.end->time.hour) & layout.end->time.hourMask;
        stretch.endMinute = record.u8(layout.end->time.minute);
    } else {
        // A metering day ends where the next begins.
        stretch.endHour = start.time().hour();
        stretch.endMinute = start.time().minute();
    }
    stretch.volume = floatAt(record, at.volume);
    stretch.differential = floatAt(record, at.differential);
    stretch.pressure = floatAt(record, at.pressure);
    stretch.temperature = floatAt(record, at.temperature);
    stretch.density = floatAt(record, at.density);
    return stretch;
}

} // namespace

DailyDecoder::DailyDecoder(const DailyLayout &layout, FoxProTwins &twins, LegacyFiles &legacyFiles)
    : layout_(layout), twins_(twins), legacyFiles_(legacyFiles)
{
}

int DailyDecoder::bytesRead(const PacketContext &) const
{
    return layout_.size;
}

void DailyDecoder::decode(PacketContext &context, const RecordCursor &record, PacketTables &tables)
{
    const std::optional<QDateTime> start = recordTimeBy(context, record, layout_.start);
    const std::optional<QDateTime> end =
        layout_.end ? stretchEnd(*layout_.end, record, context.firmware) : std::optional<QDateTime>();
    if (!start || (layout_.end && !end)) {
        rejectRecord(context, record, layout_.decoder, "no valid date and time");
        return;
    }

    tables::Table &row = tables.main();
    row.append();
    row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
    row.field(QStringLiteral("Dat")).setDateTime(*start);
    if (end)
        setGuarded(row, "Dat_End", *end, context);
    setNumbers(row, record, layout_.numbers, context);
    setMarked(row, record, layout_.marked, MarkReader(layout_.rule, layout_.clearFlags, context), context);
    setEMass(row, context);
    setEvents(row, record, context);
    row.post();

    if (layout_.foxProTwin)
        twins_.addDbf(context, row, 'd');
    keepLegacyDay(context, record, *start);
}

void DailyDecoder::keepLegacyDay(PacketContext &context, const RecordCursor &record, const QDateTime &start) const
{
    int year = 0, month = 0;
    start.date().getDate(&year, &month, nullptr); // the date taken apart once
    year -= 2000;
    switch (layout_.legacy) {
    case LegacyDay::None:
        return;
    case LegacyDay::DeviceRecord:
        legacyFiles_.appendMonthly(context, month, year, record.bytes());
        return;
    case LegacyDay::Built:
        legacyFiles_.appendMonthly(context, month, year, newDayRecord(stretchOf(layout_, record, start)).bytes());
        return;
    case LegacyDay::Merged:
        legacyFiles_.mergeMonthly(context, month, year, legacy::LegacyDayRecord,
                                  [stretch = stretchOf(layout_, record, start),
                                   contractHour = context.contractHour](const std::optional<FixedRecord> &last) {
                                      return mergeDayStretch(last, stretch, contractHour);
                                  });
        return;
    }
}

void DailyDecoder::setEvents(tables::Table &row, const RecordCursor &record, const PacketContext &context) const
{
    const EventBits &events = layout_.events;
    const bool written = events.when == EventBits::When::Always ||
                         (events.when == EventBits::When::FromFirmware25 && context.firmware >= 25);
    if (!written)
        return;
    const std::uint8_t bits = record.u8(events.offset);
    setEventMarks(row, bits & events.alarm, bits & events.intervention, context);
}

void DailyDecoder::setEMass(tables::Table &row, const PacketContext &context) const
{
    const bool eMass = layout_.eMass == EMass::FromPacket ? context.eMass : layout_.eMass == EMass::True;
    setGuarded(row, "E_mass", eMass, context);
}

} // namespace qm::adapter::daily
