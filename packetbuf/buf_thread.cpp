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
    // The packets of a message offered again that the adapter stored already.
    const qsizetype sentBefore = storedOfHeld_.value(record);
    int skipped = 0;
    const QList<NetRecordPacket> packets = NetRecordPacket::ofMessage(*message, &skipped);
    if (skipped > 0 && sentBefore == 0)
        qCInfo(lcPacketBuffer) << skipped << "records of a message of serial" << DevicePacket::headerOf(*message).serial
                               << "fail their CRC; skipped";
    for (qsizetype k = sentBefore; k < packets.size(); ++k) {
        const NetRecordPacket &packet = packets[k];
        const DrainThread::Sent sent = drain_.sendWithRetries(NetRecordPacket::kWParam, packet.serial, packet.data());
        if (const std::optional<DrainThread::Delivery> cut = DrainThread::endsDelivery(sent)) {
            if (k > 0)
                storedOfHeld_.insert(record, k);
            return *cut;
        }
        drain_.pause(drain_.settings().recordPause);
    }
    storedOfHeld_.remove(record);
    return DrainThread::Delivery::Done;
}

} // namespace qm::packetbuf
