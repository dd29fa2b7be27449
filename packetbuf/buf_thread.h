#pragma once

#include "packetbuf/drainthread.h"

#include <QHash>

namespace qm::packetbuf {

// Drains buf_rtv.bin: each stored device message goes to the adapter as its
// good records, one NetRecordPacket each, with the pause after each record.
class TBuf_Thread {
  public:
    TBuf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context);

    void start();
    DrainThread &drain() { return drain_; }

  private:
    DrainThread::Delivery SendRtvRecords(const QByteArray &record);

    // Messages cut short after some of their packets were stored: how many. At
    // most the held front record and the one offered after it.
    QHash<QByteArray, qsizetype> storedOfHeld_;
    DrainThread drain_;
};

} // namespace qm::packetbuf
