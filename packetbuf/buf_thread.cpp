/*
 * Splits each stored device message into its good records and passes them to the drain thread,
 * which delivers them. The drain is given streamsOfRecord on construction and SendRtvRecords on
 * start; both read a record in the same way, so the streams announced match the packets sent.
 */
#include "packetbuf/buf_thread.h"

#include "common/netrecord.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"

namespace qm::packetbuf {

TBuf_Thread::TBuf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context)
    : drain_(std::move(file), readIndex, writeIndex, std::move(context), &streamsOfRecord)
{
}

void TBuf_Thread::start()
{
    // The callback keeps this pointer, so the object must stay in place while the drain runs.
    drain_.start([this](int index, const QByteArray &record) { return SendRtvRecords(index, record); });
}

QList<Stream> TBuf_Thread::streamsOfRecord(const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    return message ? streamsOfMessage(*message) : QList<Stream>{};
}

QList<Stream> TBuf_Thread::streamsOfMessage(const QByteArray &message)
{
    // One entry for each good record, repeats included.
    QList<Stream> streams;
    for (const NetRecordPacket &packet : NetRecordPacket::ofMessage(message))
        streams.append(deviceStream(packet.serial, packet.header.letter));
    return streams;
}

DrainThread::Delivery TBuf_Thread::SendRtvRecords(int index, const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    if (!message)
        return drain_.saveUnreadable(index, record);
    int skipped = 0;
    const QList<NetRecordPacket> records = NetRecordPacket::ofMessage(*message, &skipped);
    // A held record is not logged again here.
    if (skipped > 0 && !drain_.isHeld(index))
        qCInfo(lcPacketBuffer) << skipped << "records of a message of serial" << DevicePacket::headerOf(*message).serial
                               << "fail their CRC; skipped";
    QList<DrainThread::Packet> packets;
    for (const NetRecordPacket &packet : records)
        packets.append({packet.wParam(), packet.serial, packet.data(), deviceStream(packet.serial, packet.header.letter)});
    // Also called with an empty list, when no record of the message passed its CRC.
    return drain_.deliverPackets(index, packets);
}

} // namespace qm::packetbuf
