#include "packetbuf/buf_thread.h"

#include "common/netrecord.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"

namespace qm::packetbuf {

TBuf_Thread::TBuf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context)
    : drain_(std::move(file), readIndex, writeIndex, context)
{
}

void TBuf_Thread::start()
{
    drain_.start([this](const QByteArray &record) { return SendRtvRecords(record); });
}

DrainThread::Delivery TBuf_Thread::SendRtvRecords(const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    if (!message)
        return drain_.saveUnreadable(record);
    int skipped = 0;
    const QList<NetRecordPacket> packets = NetRecordPacket::ofMessage(*message, &skipped);
    if (skipped > 0)
        qCInfo(lcPacketBuffer) << skipped << "records of a message of serial" << DevicePacket::headerOf(*message).serial
                               << "fail their CRC; skipped";
    for (const NetRecordPacket &packet : packets) {
        const DrainThread::Sent sent = drain_.sendWithRetries(NetRecordPacket::kWParam, packet.serial, packet.data());
        if (const std::optional<DrainThread::Delivery> cut = DrainThread::endsDelivery(sent))
            return *cut;
        drain_.pause(drain_.settings().recordPause);
    }
    return DrainThread::Delivery::Done;
}

} // namespace qm::packetbuf
