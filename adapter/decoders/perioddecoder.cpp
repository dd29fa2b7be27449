/*
 * Turns one device record of a period shorter than a day into a table row and, where the layout
 * asks for them, a FoxPro twin, a record in the older program's month file and a flow-bound check.
 * The layout found by decoder name and packet letter drives the steps. decode settles start and
 * end first, because a record without them is rejected before a row is added. The row is posted
 * next, and the later outputs work from it or from the raw record.
 */
#include "adapter/decoders/perioddecoder.h"

#include "adapter/decoders/dailyrow.h"
#include "adapter/outputs/fixedrecord.h"
#include "adapter/outputs/legacylayouts.h"
#include "common/wallclock.h"
#include "platform/tables/query.h"

#include <stdexcept>
#include <string>

namespace qm::adapter::period {

namespace {

// A pipe period outside a day counts as an hour.
constexpr int kHourMinutes = 60;
constexpr int kDayMinutes = 1440;

// The end of the period of the pipe that holds `start`: the next multiple of the
// period within the hour, or the next whole hour. It stays on the start's date, so
// that a period ending at midnight ends at 00:00 of its own date, as the viewer
// reads these rows.
QDateTime pipePeriodEnd(const QDateTime &start, int periodMinutes)
{
    // A period of 0 would divide by zero below, so 0, negative values and values above 1440 become
    // 60.
    const int period = periodMinutes > 0 && periodMinutes <= kDayMinutes ? periodMinutes : kHourMinutes;
    int hour = start.time().hour();
    // With a period of 15, 10:37 gives (37 / 15 + 1) * 15 = 45, so 10:45. A period of 25 at 10:55
    // gives 75, which runs past the hour and becomes 11:00.
    int minute = (start.time().minute() / period + 1) * period;
    if (minute >= kHourMinutes) {
        hour = (hour + 1) % 24;
        minute = 0;
    }
    // The hour wraps without the date: 23:50 with a period of 15 returns 00:00 of the same date,
    // so this end can be earlier than the start.
    return wallClock(start.date(), QTime(hour, minute));
}

// The record holds the end's time of day under the start's date: an end that
// would come before the start lies on the next day (23:00 ends at 00:00 of the
// next day, across month and year ends).
std::optional<QDateTime> endOnOrAfter(const QDateTime &start, std::optional<QDateTime> end)
{
    if (end && *end < start)
        end = end->addDays(1);
    return end;
}

// Gives the volume as the row keeps it: a device value of 2500 stored in thousands becomes 2.5. A
// built legacy record takes the raw bytes instead, so the division does not reach it.
double volumeOf(const VolumeField &field, const RecordCursor &record, const PacketContext &context)
{
    const double value = record.f32(field.offset);
    return storedInThousands(field.volume, context) ? value / 1000 : value;
}

void setMarks(tables::Table &row, const RecordCursor &record, const PeriodLayout &layout, const PacketContext &context)
{
    const MarkReader marks(layout.rule, layout.clearFlags, context);
    // The differential is read in its own way when the layout sets counterMeterMark; otherwise it
    // is read like the other marked values.
    for (const MarkedField &field : layout.marked) {
        const MarkedValue value = field.isDifferential() && layout.counterMeterMark
                                      ? marks.readDifferential(record, field.offset)
                                      : marks.read(record, field.offset);
        daily::setGuarded(row, field.column, double(value.value), context);
        daily::setGuarded(row, field.mark, value.mark, context);
    }
}

// None leaves E_mass unwritten, unlike False, which writes a value.
void setEMass(tables::Table &row, EMass eMass, const PacketContext &context)
{
    if (eMass != EMass::None)
        daily::setGuarded(row, "E_mass", eMass == EMass::FromPacket ? context.eMass : eMass == EMass::True, context);
}

void setEvents(tables::Table &row, const EventBits &events, const RecordCursor &record, const PacketContext &context)
{
    const bool written = events.when == EventBits::When::Always ||
                         (events.when == EventBits::When::FromFirmware25 && context.firmware >= 25);
    if (!written)
        return;
    // With the Mirelda masks 0x40 and 0x20, a byte of 0x65 marks both alarm and intervention; its
    // low bits are the end hour, 5.
    const std::uint8_t bits = record.u8(events.offset);
    daily::setEventMarks(row, bits & events.alarm, bits & events.intervention, context);
}

// A period that the device cut short (it began the next one early) ends where the
// next one begins. The periods follow each other in time, whatever order they are
// stored in: one stored late (offered again after later ones) cuts the period
// before it, and the period after it cuts its own end, returned.
std::optional<QDateTime> trimAround(tables::Table &table, int pipeKey, const QDateTime &start,
                                    std::optional<QDateTime> end)
{
    // Of periods that begin at one time, the one stored last is the later one.
    tables::Query(table,
                  QStringLiteral("UPDATE {%1} SET Dat_End = ? WHERE rowid = (SELECT rowid FROM {%1} WHERE N_QorNit = ? "
                                 "AND Dat < ? ORDER BY Dat DESC, rowid DESC LIMIT 1) AND Dat_End > ?")
                      .arg(table.name()),
                  {start, pipeKey, start, start})
        .exec();
    // Strictly later, so a stored period with the same start does not cut the new one to nothing.
    // With 10:40 stored, a late period from 10:20 to 11:00 comes back ending at 10:40.
    tables::Query next(table,
                       QStringLiteral("SELECT Dat FROM {%1} WHERE N_QorNit = ? AND Dat > ? ORDER BY Dat, rowid LIMIT 1")
                           .arg(table.name()),
                       {pipeKey, start});
    next.open();
    if (!next.eof() && end) {
        const QDateTime nextStart = wallClock(next.field(0).asDateTime());
        if (nextStart < *end)
            end = nextStart;
    }
    return end;
}

// Matches by offset, as the legacy values carry no column names. In RourFormat3 the density at 25
// is unmarked, so its bytes are copied unchanged despite legacyFlagsCleared.
bool isMarked(const PeriodLayout &layout, int offset)
{
    for (const MarkedField &field : layout.marked) {
        if (field.offset == offset)
            return true;
    }
    return false;
}

// A negative offset means the device record has no value to give, and 0 is written. Unless the
// layout clears the flags of a marked value, the four bytes go over as they are, flag bits
// included.
void setLegacyFloat(FixedRecord &out, const RecordField &field, const PeriodLayout &layout, const RecordCursor &record,
                    int offset)
{
    if (offset < 0)
        out.setFloat(field, 0);
    else if (layout.legacyFlagsCleared && isMarked(layout, offset))
        out.setFloat(field, withoutFlagBits(record, offset));
    else
        out.setRaw(field, record.bytes(offset, 4));
}

} // namespace

std::optional<QDateTime> periodEnd(const PeriodEnd &end, const RecordCursor &record, const QDateTime &start,
                                   int pipePeriodMinutes)
{
    switch (end.kind) {
    case PeriodEnd::Kind::None:
        return std::nullopt;
    case PeriodEnd::Kind::EndTime:
        return endOnOrAfter(start, recordTime(record.bytes(), end.time, QTime()));
    case PeriodEnd::Kind::Length:
        // The addition carries the date: a start of 23:30 with a length of 60 ends at 00:30 on the
        // next day.
        return start.addSecs(qint64(record.u8(end.lengthAt)) * 60);
    case PeriodEnd::Kind::PipePeriod:
        return pipePeriodEnd(start, pipePeriodMinutes);
    }
    return std::nullopt;
}

QByteArray legacyPeriodRecord(const PeriodLayout &layout, const RecordCursor &record, const QDateTime &start,
                              const std::optional<QDateTime> &end)
{
    namespace P = legacy::period;
    QTime from = start.time();
    // A layout without an end, such as Rour45, gets midnight here, which its HourToNext case
    // replaces below.
    QTime to = end ? end->time() : QTime(0, 0);
    switch (layout.legacyTimes) {
    case LegacyTimes::Period:
        break;
    case LegacyTimes::HourToNext:
        // A start of 10:20 becomes 10:00 to 11:00, and hour 23 ends at hour 0.
        from = QTime(from.hour(), 0);
        to = QTime((from.hour() + 1) % 24, 0);
        break;
    case LegacyTimes::HourToEnd:
        from = QTime(from.hour(), 0);
        to = QTime(to.hour(), 0);
        break;
    }
    FixedRecord out(legacy::LegacyPeriodRecord);
    out.setByte(P::month, std::uint8_t(start.date().month()));
    out.setByte(P::day, std::uint8_t(start.date().day()));
    out.setByte(P::year, std::uint8_t(start.date().year() - 2000));
    out.setByte(P::startHour, std::uint8_t(from.hour()));
    out.setByte(P::startMinute, std::uint8_t(from.minute()));
    out.setByte(P::startSecond, std::uint8_t(from.second()));
    out.setByte(P::endHour, std::uint8_t(to.hour()));
    out.setByte(P::endMinute, std::uint8_t(to.minute()));
    out.setByte(P::endSecond, std::uint8_t(to.second()));
    const LegacyValues &at = layout.legacyValues;
    setLegacyFloat(out, P::volume, layout, record, at.volume);
    setLegacyFloat(out, P::differential, layout, record, at.differential);
    setLegacyFloat(out, P::pressure, layout, record, at.pressure);
    setLegacyFloat(out, P::temperature, layout, record, at.temperature);
    setLegacyFloat(out, P::density, layout, record, at.density);
    return out.bytes();
}

PeriodDecoder::PeriodDecoder(const char *name, FoxProTwins &twins, LegacyFiles &legacyFiles,
                             std::shared_ptr<const FlowBoundCheck> flowCheck)
    : name_(name), twins_(twins), legacyFiles_(legacyFiles), flowCheck_(std::move(flowCheck))
{
}

const PeriodLayout &PeriodDecoder::layoutFor(const PacketContext &context) const
{
    const PeriodLayout *layout = layoutOf(name_, context.letter);
    if (!layout)
        throw std::logic_error(std::string(name_) + " has no layout for the letter " + context.letter);
    return *layout;
}

int PeriodDecoder::bytesRead(const PacketContext &context) const
{
    return layoutFor(context).size;
}

void PeriodDecoder::decode(PacketContext &context, const RecordCursor &record, PacketTables &tables)
{
    const PeriodLayout &layout = layoutFor(context);
    const std::optional<QDateTime> start = recordTime(record.bytes(), layout.start, QTime());
    std::optional<QDateTime> end = start ? periodEnd(layout.end, record, *start, context.periodMinutes) : std::nullopt;
    // A missing end is an error just for layouts that promise one; Rour45 has the kind None and
    // passes with Dat_End unwritten.
    if (!start || (layout.end.kind != PeriodEnd::Kind::None && !end)) {
        daily::rejectRecord(context, record, name_, "no valid date and time");
        return;
    }

    tables::Table &row = tables.main();
    // Must come before the row is filled, since the end it returns goes into Dat_End. It may also
    // shorten a row already stored for the pipe.
    if (layout.trimsPreviousEnd)
        end = trimAround(row, context.pipeKey, *start, end);
    row.append();
    row.field(u"N_QorNit").setInt(context.pipeKey);
    row.field(u"Dat").setDateTime(*start);
    if (end)
        daily::setGuarded(row, "Dat_End", *end, context);
    row.field(u"Rasx").setDouble(volumeOf(layout.volume, record, context));
    daily::setNumbers(row, record, layout.numbers, context);
    if (context.board == 21)
        daily::setNumbers(row, record, layout.board21Numbers, context);
    setMarks(row, record, layout, context);
    setEMass(row, layout.eMass, context);
    setEvents(row, layout.events, record, context);
    row.post();

    if (layout.foxProTwin)
        twins_.addDbf(context, row, context.letter);
    // The start picks the month: a period from 23:30 on 31 January into February goes into
    // January's file.
    const int month = start->date().month();
    const int year = start->date().year() - 2000;
    // DeviceRecord appends the bytes as received, so a trimmed end does not show there; Built uses
    // the end as it stands after trimming.
    if (layout.legacy == LegacyPeriod::DeviceRecord)
        legacyFiles_.appendMonthly(context, month, year, record.bytes());
    else if (layout.legacy == LegacyPeriod::Built)
        legacyFiles_.appendMonthly(context, month, year, legacyPeriodRecord(layout, record, *start, end));
    if (layout.flowCheck)
        flowCheck_->check(context, row);
}

} // namespace qm::adapter::period
