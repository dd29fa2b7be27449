#pragma once

#include <QString>

#include <cstdint>
#include <mutex>

namespace qm::packetbuf {

// The file beside the ring files that keeps what could not be delivered: packets
// the adapter did not store after the last send, and ring records that do not
// read as a message. One line each:
//
//   2023-03-15 10:20:30 refused (-1): wParam=0x00565452 dwData=0x00011171 bytes=81 data=0307...
//
// wParam, dwData and data are those of the WM_COPYDATA for the adapter, so a
// line can be sent again by hand.
class DeadLetters {
  public:
    static constexpr char kFileName[] = "buf_dead.txt";

    explicit DeadLetters(QString path);

    const QString &path() const { return path_; }

    // Appends one line and makes sure it is on disk. False when it could not be
    // saved: then the ring record must keep it.
    bool save(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);

  private:
    QString path_;
    std::mutex mutex_; // both drain threads write here
};

} // namespace qm::packetbuf
