#pragma once

#include "packetbuf/drainthread.h"

namespace qm::packetbuf {

// Drains buf_scn.bin: each stored scanner result goes to the adapter as the
// ScanPacket the scanner would have sent, with the pause after each.
class TScn_Buf_Thread {
  public:
    TScn_Buf_Thread(RingFile file, int readIndex, const std::atomic<int> &writeIndex, DrainContext context);

    void start();
    DrainThread &drain() { return drain_; }

    // The stream of a ring record's packet: its pipe and letter.
    static QList<Stream> streamsOfRecord(const QByteArray &record);

  private:
    DrainThread::Delivery SendScnMessage(int index, const QByteArray &record);

    DrainThread drain_;
};

} // namespace qm::packetbuf
