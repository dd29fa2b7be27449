/*
 * Turns one hourly network packet into a row of the main table, then updates the run's ident row
 * from the same flag byte. The record still carries its network header, so each read adds kBase to
 * an offset counted from the type byte. A time that does not decode ends the work before a row is
 * appended. Firmware and the ident items choose which readings give the volume and the
 * differential pressure.
 */
#include "adapter/decoders/rourzmc.h"

#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/dailyrow.h"
#include "adapter/decoders/networkident.h"
#include "adapter/decoders/periodlayouts.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "common/wallclock.h"

namespace qm::adapter::period {

namespace {

constexpr int kBase = NetRecordHeader::kLength;
constexpr qint64 kHourSeconds = 3600;

std::optional<QDateTime> recordMinutes(const RecordCursor &record)
{
    return DeviceMinutes::decode(record.bytes(kBase + network::kTimeAt, 3).toByteArray());
}

} // namespace

int volumeOffset(const PacketContext &context)
{
    // At firmware 40 the run's Nak decides; at 45 the accumulated volume is read even with Nak 0,
    // while differentialOffset still asks for Nak 1.
    const bool accumulated = context.firmware >= 38 && (context.ident.Nak == 1 || context.firmware >= 45);
    return accumulated ? network::kAccumulatedVolumeAt : network::kVolumeAt;
}

int differentialOffset(const PacketContext &context)
{
    const bool counter = context.ident.Schet == 1 && context.firmware >= 38 && context.ident.Nak == 1;
    return counter ? network::kCounterDifferentialAt : network::kDifferentialAt;
}

int RourZMC::bytesRead(const PacketContext &) const
{
    return kBase + network::kRecord;
}

void RourZMC::decode(PacketContext &context, const RecordCursor &record, PacketTables &tables)
{
    const std::optional<QDateTime> time = recordMinutes(record);
    if (!time) {
        daily::rejectRecord(context, record, network::kDecoder, "no valid record time");
        return;
    }
    // The row stands for the hour the record was made in.
    const QDateTime hour = wallClock(time->date(), QTime(time->time().hour(), 0));
    const std::uint8_t flags = record.u8(kBase + network::kFlagsAt);

    tables::Table &row = tables.main();
    row.append();
    row.field(u"N_QorNit").setInt(context.pipeKey);
    daily::setGuarded(row, "Nitka", context.run, context);
    row.field(u"Dat").setDateTime(hour);
    // For a record made at 23:20 Dat is 23:00 and Dat_End is 00:00 of the next day, as addSecs
    // carries into the date.
    daily::setGuarded(row, "Dat_End", hour.addSecs(kHourSeconds), context);
    const double volume = record.f32(kBase + volumeOffset(context));
    row.field(u"Rasx").setDouble(storedInThousands(network::kVolume, context) ? volume / 1000 : volume);
    daily::setMarked(row, record, network::marked(), MarkReader(network::kRule, true, context), context, kBase);
    // The counter's reading is stored as read; the mark stays that of the first.
    if (const int at = differentialOffset(context); at != network::kDifferentialAt)
        daily::setGuarded(row, "Perep", double(record.f32(kBase + at)), context);
    daily::setEventMarks(row, flags & daily::network::kAlarm, flags & daily::network::kIntervention, context);
    row.post();

    // Comes last, so the offsets above were chosen with the ident items as they stood before this
    // record's flags.
    updateRunIdent(tables, context, flags);
}

} // namespace qm::adapter::period
