/*
 * Turns monthly and daily alarm summary records into table rows. The decoders built from a layout
 * keep a reference to it and take their offsets, columns and flags from it, so a new record kind
 * is mainly a new layout. A decode works out the record's times first and refuses the record
 * before any row is begun; after that come append, the field writes and post on the main table,
 * and a FoxPro twin is added from the posted row where one is due. DailyAlarmFields readies
 * sutavar38 beforehand, because the daily rows write to columns that an older table may lack.
 */
#include "adapter/decoders/alarmsummaries.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/livetables.h"
#include "adapter/declarations/valuemarks.h"
#include "adapter/decoders/dailyrow.h"
#include "adapter/decoders/summarylayouts.h"
#include "adapter/events/delvanerepack.h"
#include "common/device.h"
#include "common/timecodes.h"
#include "common/wallclock.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace qm::adapter {

namespace {

using namespace summary;

constexpr std::uint8_t kHalfSecond = 0x80;
// The low 17 bits count whole units, up to 131071, and bit 31 stands for one half; bits 17 to 30
// are masked away.
constexpr std::uint32_t kDurationWhole = 0x1FFFF;
constexpr std::uint32_t kDurationHalf = 0x80000000;
// What a deviation that is no number is stored as.
constexpr double kNoDeviation = 1e50;

const QString kSutavar38 = QStringLiteral("sutavar38");

// Both layout decoders ask this before they add a FoxPro twin; rows of other families are stored
// without one.
bool mirelda(const PacketContext &context)
{
    return context.family == int(FamilyCode::MireldaProtocol);
}

std::optional<QDateTime> stampOf(const RecordCursor &record, const Stamp &stamp)
{
    std::optional<QDateTime> time = recordTime(record.bytes(), stamp.time, QTime());
    // The flag shares its byte with the seconds, so the layout in stamp.time has to keep bit 7 out
    // of the seconds it reads. A byte of 0x9E then gives 30 seconds from the low bits and 500 ms
    // from the flag.
    if (time && stamp.halfSeconds && (record.u8(stamp.time.second) & kHalfSecond))
        time = time->addMSecs(500);
    return time;
}

// NaN and both infinities become the marker value, so the column still gets a number; finite
// values pass through unchanged.
double deviation(float value)
{
    return std::isfinite(value) ? double(value) : kNoDeviation;
}

// The layout's number kind decides both how many bytes are read at the offset and the type the
// variant carries to the column. The caller must have checked the record's length against the
// layout's size.
QVariant numberValue(const RecordCursor &record, const Field &field)
{
    const int at = field.offset;
    switch (field.number) {
    case Number::Byte:
        return int(record.u8(at));
    case Number::Word:
        return int(record.u16(at));
    case Number::Int32:
        return record.i32(at);
    case Number::Int64:
        return qint64(record.i64(at));
    case Number::Float:
        return double(record.f32(at));
    // Dividing by a double keeps the quotient in double precision: 2500 is stored as 2.5.
    case Number::Thousands:
        return record.f32(at) / 1000.0;
    // For example, 0x8000003C has 60 in its low 17 bits and bit 31 set, which gives 60.5.
    case Number::PackedDuration: {
        const std::uint32_t word = record.u32(at);
        return double(word & kDurationWhole) + ((word & kDurationHalf) ? 0.5 : 0.0);
    }
    case Number::Deviation:
        return deviation(record.f32(at));
    // The flag bits are taken out before the finiteness test, since they are part of the same four
    // bytes and would change the number that is tested.
    case Number::DeviationWithoutFlags:
        return deviation(withoutFlagBits(record, at));
    }
    // Reached only by a value outside the enumeration; the result is then an invalid variant.
    return {};
}

// Works on the row being filled, so it belongs between append and post.
void writeFields(tables::Table &row, const RecordCursor &record, std::span<const Field> fields)
{
    for (const Field &field : fields)
        row.field(QLatin1StringView(field.column)).setVariant(numberValue(record, field));
}

// Tells whether the row's Index is filled from the packet's archive index. Under the firmware
// rule, version 40 on any board qualifies and 37 only on boards 21, 26 and 27; 38 and 39 do not
// qualify on any board.
bool indexStored(IndexRule rule, const PacketContext &context)
{
    switch (rule) {
    case IndexRule::None:
        return false;
    case IndexRule::Always:
        return true;
    case IndexRule::Firmware40OrBoards:
        return context.firmware >= 40 ||
               (context.firmware == 37 && (context.board == 21 || context.board == 26 || context.board == 27));
    }
    return false;
}

// Decodes the daily summaries that differ only by layout. A null endColumn in the layout means the
// record has a single time stamp. The layout and the twins are held by reference and must outlive
// the decoder.
class DailyAlarm final : public Decoder {
  public:
    DailyAlarm(const DailyAlarmLayout &layout, FoxProTwins &twins) : layout_(layout), twins_(twins) {}

    int bytesRead(const PacketContext &) const override { return layout_.size; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> start = stampOf(record, layout_.start);
        const std::optional<QDateTime> end =
            layout_.endColumn ? stampOf(record, layout_.end) : std::optional<QDateTime>();
        // An end time is demanded only where the layout has a column for it. The check stands
        // before append, so a refused record leaves no half-filled row behind.
        if (!start || (layout_.endColumn && !end)) {
            daily::rejectRecord(context, record, layout_.decoder, "no valid date and time");
            return;
        }
        tables::Table &row = tables.main();
        row.append();
        row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        row.field(QStringLiteral("Dat")).setDateTime(*start);
        if (end)
            row.field(QLatin1StringView(layout_.endColumn)).setDateTime(*end);
        writeFields(row, record, layout_.fields);
        if (indexStored(layout_.index, context))
            row.field(QStringLiteral("Index")).setInt(std::int32_t(context.archiveIndex));
        row.post();
        // The twin needs both the layout's consent and the right device family, and it follows
        // post so that it is taken from a finished row.
        if (layout_.foxProTwin && mirelda(context))
            twins_.addDbf(context, row, 'a');
    }

  private:
    const DailyAlarmLayout &layout_;
    FoxProTwins &twins_;
};

// The daily alarm summary of a flow computer that calls in: the whole packet, its
// network header first. Which records are new the network intake tells.
class Day_alarmZMC final : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return network::bytesRead(); }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const std::optional<QDateTime> time =
            DeviceMinutes::decode(record.bytes(network::kTimeAt, network::kTimeBytes).toByteArray());
        if (!time) {
            daily::rejectRecord(context, record, "Day_alarmZMC", "no valid record time");
            return;
        }
        tables::Table &row = tables.main();
        row.append();
        row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        row.field(QStringLiteral("Nitka")).setInt(record.u8(network::kRunAt));
        row.field(QStringLiteral("Dat")).setDateTime(*time);
        writeFields(row, record, network::fields());
        row.post();
    }
};

// Stores one row per month record. Unlike the daily decoder it has no layout switch for the twin:
// the device family alone decides.
class MonthDecoder final : public Decoder {
  public:
    MonthDecoder(const MonthLayout &layout, FoxProTwins &twins) : layout_(layout), twins_(twins) {}

    int bytesRead(const PacketContext &) const override { return layout_.size; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        // Both ends of the period are settled before the row is begun; one bad end refuses the
        // whole record.
        const std::optional<std::pair<QDateTime, QDateTime>> period = periodOf(record);
        if (!period) {
            daily::rejectRecord(context, record, layout_.decoder, "no valid date and time");
            return;
        }
        tables::Table &row = tables.main();
        row.append();
        row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        row.field(QStringLiteral("Dat")).setDateTime(period->first);
        row.field(QStringLiteral("Dat_End")).setDateTime(period->second);
        // The unit depends on the pipe's context and not on the record: where volumes are kept in
        // thousands, 12500 is stored as 12.5.
        const float volume = record.f32(layout_.volume);
        row.field(QStringLiteral("Rasx"))
            .setDouble(period::storedInThousands(kMonthVolume, context) ? volume / 1000.0 : double(volume));
        // Each marked field yields two columns from one reading, the number and its mark, so the
        // two cannot disagree.
        const MarkReader marks(MarkRule::T, true, context);
        for (const MarkedField &field : layout_.marked) {
            const MarkedValue value = marks.read(record, field.offset);
            row.field(QLatin1StringView(field.column)).setDouble(value.value);
            row.field(QLatin1StringView(field.mark)).setString(value.mark);
        }
        row.field(QStringLiteral("E_mass")).setBool(context.eMass);
        // Records of earlier firmware have their events byte left unread, and no event marks are
        // written for them. The layout's masks pick the alarm and intervention bits out of that
        // byte.
        if (context.firmware >= layout_.eventsFromFirmware) {
            const std::uint8_t events = record.u8(layout_.eventsAt);
            daily::setEventMarks(row, events & layout_.alarm, events & layout_.intervention, context);
        }
        row.post();
        if (mirelda(context))
            twins_.addDbf(context, row, FoxProTwins::kEveryKind);
    }

  private:
    // A month-only record has one date, which serves as both start and end. Other layouts carry a
    // full start stamp, and an end given as day, hour and minute.
    std::optional<std::pair<QDateTime, QDateTime>> periodOf(const RecordCursor &record) const
    {
        if (layout_.dates == MonthLayout::Dates::MonthOnly) {
            const std::optional<QDateTime> first = recordTime(record.bytes(), timelayouts::kYm5, QTime());
            return first ? std::optional(std::pair(*first, *first)) : std::nullopt;
        }
        const std::optional<QDateTime> start = recordTime(record.bytes(), timelayouts::kMdyHms, QTime());
        // The mask strips the bits that share the hour byte. QTime is invalid for an hour above 23
        // or a minute above 59, which refuses the record; the end's seconds are 0.
        const QTime endTime(record.u8(month::kEndHourAt) & month::kEndHourMask, record.u8(month::kEndMinuteAt));
        if (!start || !endTime.isValid())
            return std::nullopt;
        return std::pair(*start, wallClock(endDate(record, start->date()), endTime));
    }

    // The end day lies in the start month, or in the next one when it is later
    // than the start day (a day the next month lacks becomes its last day). An end
    // day that makes no date leaves the end on the start date.
    static QDate endDate(const RecordCursor &record, QDate startDate)
    {
        const int endDay = record.u8(month::kEndDayAt);
        const QDate end(startDate.year(), startDate.month(), endDay);
        if (!end.isValid())
            return startDate;
        return endDay > record.u8(month::kStartDayAt) ? end.addMonths(1) : end;
    }

    const MonthLayout &layout_;
    FoxProTwins &twins_;
};

} // namespace

// Looks up the packet's route and does nothing unless it leads to sutavar38. A route with that
// table must also name a decoder, as strcmp below takes no null.
void DailyAlarmFields::prepare(PacketContext &context, const LiveStore &store)
{
    const Route *route = chooseRoute(context);
    if (!route || !route->table || kSutavar38.compare(QLatin1StringView(route->table)) != 0)
        return;
    { // brought back or created when missing; fields are added to a closed table
        const tables::Table sutavar38 = store.openUsable(kSutavar38);
    }
    store.live().upgrade(kSutavar38, upgrades::sutavarIndex);
    if (std::strcmp(route->decoder, "Day_alarm45") != 0)
        store.live().upgrade(kSutavar38, upgrades::nitka);
}

// The decoders keep references to the layouts and to twins, so the layout lists must be lasting
// objects and twins must live as long as the decoders.
void registerAlarmSummaryDecoders(Decoders &decoders, FoxProTwins &twins)
{
    for (const MonthLayout &layout : monthLayouts())
        decoders.add(layout.decoder, std::make_unique<MonthDecoder>(layout, twins));
    for (const DailyAlarmLayout &layout : dailyAlarmLayouts()) {
        // Held as the base type so that the repacking wrapper can take the decoder over and
        // replace it under the same name.
        std::unique_ptr<Decoder> decoder = std::make_unique<DailyAlarm>(layout, twins);
        // Delvane devices put one byte more into the summaries of firmware 35 and below.
        if (std::strcmp(layout.decoder, "Day_alarm") == 0)
            decoder = withDelvaneRepack(std::move(decoder));
        decoders.add(layout.decoder, std::move(decoder));
    }
    decoders.add("Day_alarmZMC", std::make_unique<Day_alarmZMC>());
    decoders.addStep("L", std::make_unique<DailyAlarmFields>());
}

} // namespace qm::adapter
