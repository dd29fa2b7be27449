#pragma once

#include <QHostAddress>
#include <QList>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>

namespace qm::netserver {

// Which addresses a device calls from. The calling-in protocol proves nothing: any
// peer that presents a serial number is taken at its word. So a message counts as
// its device's only while nothing contradicts it: its serial calls from no other
// address at the same time (over a connection on which it was presented), and it
// comes from the serial's usual address (that of its last message that counted),
// or that one no longer calls: no connection of it open, no message from it within
// the server's wait. A message that does not count takes no task and writes no
// device facts; its rows are stored as the table rules say.
//
// It lives on the server's UI thread, as do all that read or change it.
class DeviceAddresses {
  public:
    using Clock = std::chrono::steady_clock;

    explicit DeviceAddresses(std::chrono::milliseconds wait) : wait_(wait) {}
    void setWait(std::chrono::milliseconds wait) { wait_ = wait; }

    // A message of `serial` completed on `connection` from `peer` at `now`: the
    // other addresses the serial calls from, none when the message counts as its
    // device's.
    QList<QHostAddress> noteMessage(const void *connection, std::uint32_t serial, const QHostAddress &peer,
                                    Clock::time_point now);

    // The connection ended: its serials no longer call over it. Serials that no
    // longer call at all are forgotten.
    void connectionEnded(const void *connection, Clock::time_point now);

  private:
    struct Calls {
        std::map<const void *, QHostAddress> open; // connections that presented the serial
        QHostAddress usual;                        // null until a message counted
        Clock::time_point usualAt;
    };

    std::chrono::milliseconds wait_;
    std::map<std::uint32_t, Calls> serials_;
    std::map<const void *, std::set<std::uint32_t>> presented_;
};

} // namespace qm::netserver
