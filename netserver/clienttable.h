#pragma once

#include <QHostAddress>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace qm::netserver {

// The slots of the device connections: at most 200 at once, and, when a limit is
// set, at most that many from one peer address. It lives on the server's UI
// thread, as do all that read or change it.
//
// When the slots run out, a new connection takes the slot of one that has not
// completed a message and is silent, the one silent the longest first: silent
// since its last bytes (Client::lastHeard()) for kSilentAfter at least, or, while
// it drips one message for longer than the message grace, since that message
// began (Client::receivingSince()); a device needs a second or two for its longest
// message. Only when every connection has completed a message
// (Client::hasCompletedMessage()) does one of them give way: of those silent as long, the one whose
// last message was dealt with the longest ago (Client::lastDealtWith()), unless
// its message is with the server (Client::isWithServer()) or its next one, begun
// within the grace, is coming in. So half-sent connections, from however many
// addresses, push out no device that completes messages, and peers answered once
// and silent since cannot lock devices out either. When every connection keeps its slot, the newcomer gets none.
//
// A peer at its own limit replaces only its own connections, by the same order,
// silent however briefly.
template <typename Client> class ClientTable {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr int kSlots = 200;
    static constexpr std::chrono::seconds kMessageGrace{20};
    // Less is no silence: a device that has just called is sending, and a server
    // busy with a burst of callers reads its bytes late.
    static constexpr std::chrono::seconds kSilentAfter{1};

    struct ClientSlot {
        Client *client = nullptr; // a slot is free without one
        QHostAddress peer;
    };

    // 0 = no limit per peer address.
    void setPeerLimit(int limit) { peerLimit_ = std::max(0, limit); }
    void setMessageGrace(std::chrono::milliseconds grace) { messageGrace_ = grace; }

    // The slot a connection from `peer` may take at `now`: the first free one, in
    // order 0..199, or the slot of the connection it replaces (at() holds it still);
    // nothing when every connection it could replace keeps its slot.
    std::optional<int> slotFor(const QHostAddress &peer, TimePoint now) const
    {
        const bool peerFull = peerLimit_ > 0 && countFrom(peer) >= peerLimit_;
        if (!peerFull) {
            for (int i = 0; i < kSlots; ++i) {
                if (!slots_[std::size_t(i)].client)
                    return i;
            }
        }
        const QHostAddress *of = peerFull ? &peer : nullptr;
        // Among its own connections a peer takes the one silent the longest, however short.
        const auto silentAfter = peerFull ? std::chrono::milliseconds(0) : kSilentAfter;
        if (const std::optional<int> silent = earliest(of, [&](const ClientSlot &s) {
                const TimePoint since = silentSince(*s.client, now);
                return s.client->hasCompletedMessage() || now - since < silentAfter ? std::nullopt
                                                                                    : std::optional(since);
            }))
            return silent;
        // One not silent yet soon is: a device that completes messages waits behind it.
        if (std::any_of(slots_.begin(), slots_.end(), [&](const ClientSlot &s) {
                return s.client && (!of || s.peer.isEqual(*of)) && !s.client->hasCompletedMessage();
            }))
            return std::nullopt;
        return earliest(of, [&](const ClientSlot &s) {
            return keepsSlot(*s.client, now) || now - silentSince(*s.client, now) < silentAfter
                       ? std::nullopt
                       : std::optional(s.client->lastDealtWith());
        });
    }

    void take(int slot, Client *client, const QHostAddress &peer)
    {
        slots_.at(std::size_t(slot)) = {client, peer};
    }
    Client *at(int slot) const { return slot >= 0 && slot < kSlots ? slots_[std::size_t(slot)].client : nullptr; }
    void release(int slot) { slots_.at(std::size_t(slot)) = {}; }

    int count() const
    {
        return int(std::count_if(slots_.begin(), slots_.end(), [](const ClientSlot &s) { return s.client; }));
    }

  private:
    bool keepsSlot(const Client &client, TimePoint now) const
    {
        const std::optional<TimePoint> receiving = client.receivingSince();
        return client.isWithServer() || (receiving && now - *receiving < messageGrace_);
    }

    TimePoint silentSince(const Client &client, TimePoint now) const
    {
        const std::optional<TimePoint> receiving = client.receivingSince();
        return receiving && now - *receiving >= messageGrace_ ? *receiving : client.lastHeard();
    }

    // The slot whose key (an optional; unset leaves the slot out) is least.
    template <typename Key> std::optional<int> earliest(const QHostAddress *of, Key key) const
    {
        std::optional<int> found;
        decltype(key(slots_[0])) least;
        for (int i = 0; i < kSlots; ++i) {
            const ClientSlot &s = slots_[std::size_t(i)];
            if (!s.client || (of && !s.peer.isEqual(*of)))
                continue;
            const auto k = key(s);
            if (k && (!least || *k < *least)) {
                least = k;
                found = i;
            }
        }
        return found;
    }

    int countFrom(const QHostAddress &peer) const
    {
        return int(std::count_if(slots_.begin(), slots_.end(),
                                 [&](const ClientSlot &s) { return s.client && s.peer.isEqual(peer); }));
    }

    std::array<ClientSlot, kSlots> slots_{};
    int peerLimit_ = 0;
    std::chrono::milliseconds messageGrace_ = kMessageGrace;
};

} // namespace qm::netserver
