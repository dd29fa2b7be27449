// What the packet buffer reads back from its ring files, whatever bytes they
// hold: the start positions lie in the ring and point at a used record to read
// and at a free one to write, or at the writer's place the file keeps; a device
// message yields only sound records that lie inside it and read back as the
// packets sent; a scanner packet fits its record.
#include "common/crc16.h"
#include "common/netrecord.h"
#include "packetbuf/ringfile.h"
#include "packetbuf/ringpositions.h"
#include "packetbuf/ringrecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using namespace qm;
using namespace qm::packetbuf;

QByteArray recordOf(const QByteArray &bytes, int size)
{
    return bytes.left(size).leftJustified(size, '\0');
}

void checkPositions(const QByteArray &flags, std::optional<int> writer)
{
    const RingPositions positions = FindRingPositions(flags, writer);
    if (positions.read < 0 || positions.read >= kRingRecords || positions.write < 0 || positions.write >= kRingRecords)
        std::abort();
    const bool anyUsed = flags.count('\0') != flags.size();
    const bool allUsed = !flags.contains('\0');
    if (anyUsed != (positions.runs > 0))
        std::abort();
    if (anyUsed && flags[positions.read] == 0)
        std::abort();
    // A writer's place that the file keeps is taken as it is (it may stand at a
    // front that waits); without one the writer goes to a free record.
    if (writer ? positions.write != *writer : anyUsed && !allUsed && flags[positions.write] != 0)
        std::abort();
}

void checkDeviceMessage(const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    if (!message)
        return;
    for (const DeviceRecord &found : SplitDeviceRecords(*message)) {
        if (found.offset < DevicePacket::kPayloadAt || found.offset + found.bytes.size() > message->size() - 2 ||
            found.bytes != message->mid(found.offset, found.bytes.size()) || CalcCrc16(found.bytes) != 0)
            std::abort();
    }
    for (const NetRecordPacket &packet : NetRecordPacket::ofMessage(*message)) {
        if (NetRecordPacket::parse(packet.serial, packet.data()) != packet)
            std::abort();
    }
}

void checkScanPacket(const QByteArray &record)
{
    const std::optional<ScanPacket> packet = ScanPacketOfScnRecord(record);
    if (packet && (packet->records.isEmpty() || packet->records.size() > ScnRingRecord::kMaxData - 4))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Without a writer's place, and with the one the first two bytes name.
    checkPositions(recordOf(bytes, kRingRecords), std::nullopt);
    if (bytes.size() >= 2)
        checkPositions(recordOf(bytes.mid(2), kRingRecords), (std::uint8_t(bytes[0]) << 8 | std::uint8_t(bytes[1])) % kRingRecords);
    checkDeviceMessage(recordOf('\1' + bytes, RtvRingRecord::kSize));
    checkScanPacket(recordOf('\1' + bytes, ScnRingRecord::kSize));
    return 0;
}
