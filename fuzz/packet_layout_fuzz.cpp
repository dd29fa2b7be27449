// A packet as the adapter receives it, from arbitrary bytes: wParam and dwData
// (4 bytes each, low byte first) and the data. Network records go through their
// header check and raw log name; local packets through the dispatch, the record
// walk and the record reads of every record the walk would decode.
#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/recordcursor.h"
#include "adapter/declarations/walk.h"
#include "adapter/intake/netpacket.h"
#include "adapter/intake/rawlog.h"
#include "common/netrecord.h"
#include "common/scanpacket.h"
#include "common/wallclock.h"

#include <QtEndian>

#include <stdexcept>

using namespace qm;
using namespace qm::adapter;

namespace {

const QDateTime kNow = wallClock(QDate(2025, 6, 15), QTime(12, 0));

void network(std::uint32_t serial, const QByteArray &data)
{
    rawPacketLogPath(QStringLiteral("/logs"), serial, data, kNow);
    try {
        const PacketContext context = networkContext(serial, data);
        checkNetworkRecord(context);
        chooseRoute(context);
        RecordCursor(context.data, 0, context.dataLength()).u8(NetRecordHeader::kLength);
    } catch (const std::runtime_error &) {
    }
}

// The device is taken from the bytes of wParam: family, firmware, board and flags.
void local(std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    const PacketKey key = PacketKey::unpack(dwData);
    PacketContext context;
    context.letter = key.letter;
    context.run = key.run;
    context.number = std::uint32_t(key.number);
    context.hint = wParam;
    context.data = data;
    context.family = int(wParam & 0x07) - 1;
    context.firmware = int(wParam >> 8 & 0x3F);
    context.board = int(wParam >> 16 & 0x1F);
    context.delvane = wParam & 0x08;
    context.densityInput = wParam & 0x10;
    context.ident.B163 = int(wParam >> 24 & 0x07);
    context.last.time = wallClock(QDate(2024, 2, 29), QTime(9, 0));
    context.last.value = StoredValue{double(wParam >> 21 & 0x07), wParam >> 21 & 0x07};
    const Route *route = chooseRoute(context);
    if (!route || route->recordSize == 0)
        return;
    // Half of the stored rows the walk looks up are there, by the bits of their time.
    const auto storedBetween = [](const QDateTime &from, const QDateTime &) {
        return from.toSecsSinceEpoch() / 60 % 2 == 0 ? std::vector<StoredValue>{{1, 1}} : std::vector<StoredValue>{};
    };
    const auto storedIndex = [](qint64 index) { return index % 2 == 0; };
    const WalkInput input{data, route->recordSize, &context, kNow, storedBetween, storedIndex};
    for (const WalkedRecord &walked : recordsToStore(route->walk, input)) {
        const RecordCursor record(data, qsizetype(walked.index) * route->recordSize, route->recordSize);
        recordTime(record.bytes(), route->walk.time, context.contractHour);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 8 || size > (1u << 20))
        return 0;
    const auto *raw = reinterpret_cast<const char *>(bytes);
    const std::uint32_t wParam = qFromLittleEndian<std::uint32_t>(raw);
    const std::uint32_t dwData = qFromLittleEndian<std::uint32_t>(raw + 4);
    const QByteArray data(raw + 8, qsizetype(size - 8));
    if (isNetRecordPacket(wParam))
        network(dwData, data);
    else
        local(wParam, dwData, data);
    return 0;
}
