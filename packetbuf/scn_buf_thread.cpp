#include "packetbuf/scn_buf_thread.h"

#include "packetbuf/ringrecords.h"

namespace qm::packetbuf {

TScn_Buf_Thread::TScn_Buf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex,
                                 DrainContext context)
    : drain_(std::move(file), readIndex, writeIndex, context)
{
}

void TScn_Buf_Thread::start()
{
    drain_.start([this](const QByteArray &record) { return SendScnMessage(record); });
}

DrainThread::Delivery TScn_Buf_Thread::SendScnMessage(const QByteArray &record)
{
    const std::optional<ScanPacket> packet = ScanPacketOfScnRecord(record);
    if (!packet)
        return drain_.saveUnreadable(record);
    const DrainThread::Sent sent = drain_.sendWithRetries(packet->hint, packet->key.pack(), packet->records);
    if (const std::optional<DrainThread::Delivery> cut = DrainThread::endsDelivery(sent))
        return *cut;
    drain_.pause(drain_.settings().recordPause);
    return DrainThread::Delivery::Done;
}

} // namespace qm::packetbuf
