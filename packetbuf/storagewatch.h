#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace qm::packetbuf {

// What the operator is told of the adapter's storage, from both drain threads: a
// drain thread whose packets are all refused, while nothing of its ring is
// stored, says so once, and a packet sent after that and stored ends it. Which
// packet is refused for what it holds, only the adapter's answer tells.
class StorageWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // Told when the storage starts refusing everything (with the reason) and when
    // it stores again; on the thread that noticed.
    using Notice = std::function<void(bool refusing, const QString &why)>;

    void setNotice(Notice notice) { notice_ = std::move(notice); }

    // A packet sent at `sentAt` was stored.
    void noteStored(Clock::time_point sentAt);
    // Packets refused while nothing else was stored, the last of them sent at
    // `lastRefusedAt`; said once (logged and told) until a packet sent after that
    // is stored. A packet of either ring stored that was sent after the last
    // refusal shows a storage that works again: nothing is said. `longestPause`:
    // how long a held packet may wait between offers.
    void noteRefusingAll(const QString &why, Clock::time_point lastRefusedAt, std::chrono::milliseconds longestPause);

  private:
    std::mutex mutex_;
    bool refusing_ = false;
    Clock::time_point lastStoredSentAt_ = Clock::time_point::min();
    Clock::time_point refusingSince_;
    Notice notice_;
};

} // namespace qm::packetbuf
