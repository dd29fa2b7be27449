#include "packetbuf/buf_thread.h"

#include "common/netrecord.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"

namespace qm::packetbuf {

namespace {

// A device's records of one letter, whichever run they are of: its static records
// of two runs both write the device's own names.
DrainThread::Stream streamOf(const NetRecordPacket &packet)
{
    return DrainThread::Stream(packet.serial) << 8 | std::uint8_t(packet.header.letter);
}

} // namespace

TBuf_Thread::TBuf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context)
    : drain_(std::move(file), readIndex, writeIndex, context)
{
}

void TBuf_Thread::start()
{
    drain_.start([this](int index, const QByteArray &record) { return SendRtvRecords(index, record); });
}

DrainThread::Delivery TBuf_Thread::SendRtvRecords(int index, const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    if (!message)
        return drain_.saveUnreadable(index, record);
    int skipped = 0;
    const QList<NetRecordPacket> records = NetRecordPacket::ofMessage(*message, &skipped);
    if (skipped > 0 && !drain_.isHeld(index))
        qCInfo(lcPacketBuffer) << skipped << "records of a message of serial" << DevicePacket::headerOf(*message).serial
                               << "fail their CRC; skipped";
    QList<DrainThread::Packet> packets;
    for (const NetRecordPacket &packet : records)
        packets.append({NetRecordPacket::kWParam, packet.serial, packet.data(), streamOf(packet)});
    return drain_.deliverPackets(index, packets);
}

} // namespace qm::packetbuf
