/*
 * Turns stored scanner records into packets for the drain thread it owns. The drain gets two
 * callbacks: one names a record's stream, the other delivers the record, and both decode it with
 * the same reader.
 */
#include "packetbuf/scn_buf_thread.h"

#include "packetbuf/ringrecords.h"

namespace qm::packetbuf {

TScn_Buf_Thread::TScn_Buf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context)
    : drain_(std::move(file), readIndex, writeIndex, std::move(context), &streamsOfRecord)
{
}

QList<Stream> TScn_Buf_Thread::streamsOfRecord(const QByteArray &record)
{
    // A record that does not read belongs to no stream.
    const std::optional<ScanPacket> packet = ScanPacketOfScnRecord(record);
    return packet ? QList<Stream>{packet->key.pack()} : QList<Stream>{};
}

void TScn_Buf_Thread::start()
{
    // The callback captures this, so the object must stay in place while the drain runs.
    drain_.start([this](int index, const QByteArray &record) { return SendScnMessage(index, record); });
}

DrainThread::Delivery TScn_Buf_Thread::SendScnMessage(int index, const QByteArray &record)
{
    const std::optional<ScanPacket> packet = ScanPacketOfScnRecord(record);
    if (!packet)
        return drain_.saveUnreadable(index, record);
    // The key names the pipe and the letter: it is the packet's stream.
    const std::uint32_t key = packet->key.pack();
    return drain_.deliverPackets(index, {{packet->hint, key, packet->records, key}});
}

} // namespace qm::packetbuf
