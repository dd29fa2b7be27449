/*
 * Turns a whole network packet into one row of the main table, then hands the same flags byte and
 * hour to the run's ident update. Layout offsets count from the device record, so kBase is added
 * to each to step over the network header. The time is decoded before anything is written.
 */
#include "adapter/decoders/sytkizmc.h"

#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/dailyrow.h"
#include "adapter/decoders/networkident.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "common/wallclock.h"

namespace qm::adapter::daily {

namespace {

constexpr int kBase = NetRecordHeader::kLength;

std::optional<QDateTime> recordMinutes(const RecordCursor &record)
{
    return DeviceMinutes::decode(record.bytes(kBase + network::kTimeAt, 3).toByteArray());
}

} // namespace

int SytkiZMC::bytesRead(const PacketContext &) const
{
    return kBase + network::kShortRecord;
}

void SytkiZMC::decode(PacketContext &context, const RecordCursor &record, PacketTables &tables)
{
    const std::optional<QDateTime> time = recordMinutes(record);
    // Leaving before append() means that a record without a usable time adds no row and leaves the
    // ident alone.
    if (!time) {
        rejectRecord(context, record, network::kDecoder, "no valid record time");
        return;
    }
    // The row stands for the hour the record was made in.
    const QTime hour(time->time().hour(), 0);
    const std::uint8_t flags = record.u8(kBase + network::kFlagsAt);
    const bool counterValid = record.u8(kBase + network::kCounterValidAt) & network::kCounterValid;

    tables::Table &row = tables.main();
    row.append();
    row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
    // A record made at 10:47 is stored under 10:00 of the same date.
    row.field(QStringLiteral("Dat")).setDateTime(wallClock(time->date(), hour));
    setGuarded(row, "Nitka", context.run, context);
    setNumbers(row, record, network::numbers(), context, kBase);
    // Without the valid bit SchN gets 0, and the counter bytes are not read.
    setGuarded(row, "SchN", counterValid ? record.i32(kBase + network::kCounterAt) : 0, context);
    setMarked(row, record, network::marked(), MarkReader(network::kRule, true, context), context, kBase);
    setEventMarks(row, flags & network::kAlarm, flags & network::kIntervention, context);
    row.post();

    updateRunIdent(tables, context, flags, hour);
}

} // namespace qm::adapter::daily
