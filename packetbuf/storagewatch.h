#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace qm::packetbuf {

// What the drain threads learn together of the adapter's storage. A refusal
// while nothing at all is stored is a fault of the storage (a read-only base
// folder, a full disk), not of the message: the message is kept and offered
// again. Only a message refused while others are stored is one the adapter can
// never take.
//
// The adapter takes one packet at a time, in the order sent: a packet stored
// that was sent after another packet's refusal came back was stored after it.
class StorageWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // Told when the storage starts refusing everything (with the reason) and when
    // it stores again; on the thread that noticed.
    using Notice = std::function<void(bool refusing, const QString &why)>;

    void setNotice(Notice notice) { notice_ = std::move(notice); }

    // A packet sent at `sentAt` was stored.
    void noteStored(Clock::time_point sentAt);
    // Whether a packet sent after `time` has been stored.
    bool storedSince(Clock::time_point time) const;
    // A packet refused while nothing else was stored; said once (logged and
    // told) until a packet sent after that is stored. `longestPause`: how long a held
    // record may wait between offers.
    void noteRefusingAll(const QString &why, std::chrono::milliseconds longestPause);

  private:
    std::atomic<Clock::rep> lastStoredSentAt_{Clock::time_point::min().time_since_epoch().count()};
    std::mutex mutex_;
    bool refusing_ = false;
    Clock::time_point refusingSince_;
    Notice notice_;
};

} // namespace qm::packetbuf
