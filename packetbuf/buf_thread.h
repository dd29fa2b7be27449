#pragma once

#include "packetbuf/drainthread.h"

namespace qm::packetbuf {

// Drains buf_rtv.bin: each stored device message goes to the adapter as its
// good records, one NetRecordPacket each, with the pause after each record.
class TBuf_Thread {
  public:
    TBuf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context);

    void start();
    DrainThread &drain() { return drain_; }

    // The streams of a ring record's packets, in the order they are sent; none when
    // it does not read as a message.
    static QList<Stream> streamsOfRecord(const QByteArray &record);
    static QList<Stream> streamsOfMessage(const QByteArray &message);

  private:
    DrainThread::Delivery SendRtvRecords(int index, const QByteArray &record);

    DrainThread drain_;
};

} // namespace qm::packetbuf
