#include "adapter/decoders/sytkizmc.h"

#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/dailyrow.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "common/wallclock.h"

namespace qm::adapter::daily {

namespace {

constexpr int kBase = NetRecordHeader::kLength;

const char *const kUnitFields[] = {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"};

std::optional<QDateTime> recordMinutes(const RecordCursor &record)
{
    return DeviceMinutes::decode(record.bytes(kBase + network::kTimeAt, 3).toByteArray());
}

// What the record tells of the run goes into its ident row, when there is one.
void updateIdent(PacketTables &tables, const PacketContext &context, std::uint8_t flags, QTime contractHour)
{
    tables::Table &ident = tables.open(QStringLiteral("ident"));
    if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey, QStringLiteral("Nitka"), context.run))
        return;
    ident.edit();
    const int unitSet = (flags & network::kUnitSet) ? 1 : 0;
    for (const char *field : kUnitFields)
        ident.field(QLatin1StringView(field)).setInt(unitSet);
    ident.field(QStringLiteral("KontrH")).setTime(contractHour);
    ident.field(QStringLiteral("TypDavl")).setInt((flags & network::kPressureType) ? 1 : 0);
    ident.field(QStringLiteral("Schet")).setInt((flags & network::kNotCounter) ? 0 : 1);
    ident.post();
}

} // namespace

int SytkiZMC::bytesRead(const PacketContext &) const
{
    return kBase + network::kShortRecord;
}

void SytkiZMC::decode(PacketContext &context, const RecordCursor &record, PacketTables &tables)
{
    const std::optional<QDateTime> time = recordMinutes(record);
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
    row.field(QStringLiteral("Dat")).setDateTime(wallClock(time->date(), hour));
    setGuarded(row, "Nitka", context.run, context);
    setNumbers(row, record, network::numbers(), context, kBase);
    setGuarded(row, "SchN", counterValid ? record.i32(kBase + network::kCounterAt) : 0, context);
    setMarked(row, record, network::marked(), MarkReader(network::kRule, true, context), context, kBase);
    setEventMarks(row, flags & network::kAlarm, flags & network::kIntervention, context);
    row.post();

    updateIdent(tables, context, flags, hour);
}

} // namespace qm::adapter::daily
