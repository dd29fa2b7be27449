#pragma once

#include "netserver/packetframer.h"

#include <QHostAddress>
#include <QString>

#include <chrono>

namespace qm::netserver {

// What hostile or broken peers make the server do, in the log: one line per
// connection that dropped bytes or frames, per message refused, per connection
// refused or pushed out. A flood of them is held to `perMinute` lines a minute;
// the next line that gets through says how many were held back.
class PeerLog {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PeerLog(int perMinute = 30);

    // The end of a connection's service; a line when its framer dropped anything.
    void serviceEnded(const QHostAddress &peer, int slot, const PacketFramer::Drops &drops, Clock::time_point now);
    void note(const QString &line, Clock::time_point now);

    int heldBack() const { return heldBack_; }

  private:
    int perMinute_;
    Clock::time_point windowStart_{};
    int inWindow_ = 0;
    int heldBack_ = 0;
};

} // namespace qm::netserver
