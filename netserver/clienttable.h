#pragma once

#include <QHostAddress>

#include <algorithm>
#include <array>
#include <optional>

namespace qm::netserver {

// The slots of the device connections: at most 200 at once, and, when a limit is
// set, at most that many from one peer address. It lives on the server's UI
// thread, as do all that read or change it.
template <typename Client> class ClientTable {
  public:
    static constexpr int kSlots = 200;

    struct ClientSlot {
        Client *client = nullptr; // a slot is free without one
        QHostAddress peer;
    };

    // 0 = no limit per peer address.
    void setPeerLimit(int limit) { peerLimit_ = std::max(0, limit); }

    // The first free slot, in order 0..199, that a connection from `peer` may take.
    std::optional<int> freeSlotFor(const QHostAddress &peer) const
    {
        if (peerLimit_ > 0 && countFrom(peer) >= peerLimit_)
            return std::nullopt;
        for (int i = 0; i < kSlots; ++i) {
            if (!slots_[std::size_t(i)].client)
                return i;
        }
        return std::nullopt;
    }

    void take(int slot, Client *client, const QHostAddress &peer) { slots_.at(std::size_t(slot)) = {client, peer}; }
    Client *at(int slot) const { return slot >= 0 && slot < kSlots ? slots_[std::size_t(slot)].client : nullptr; }
    void release(int slot) { slots_.at(std::size_t(slot)) = {}; }

    int count() const
    {
        return int(std::count_if(slots_.begin(), slots_.end(), [](const ClientSlot &s) { return s.client; }));
    }

  private:
    int countFrom(const QHostAddress &peer) const
    {
        return int(std::count_if(slots_.begin(), slots_.end(),
                                 [&](const ClientSlot &s) { return s.client && s.peer.isEqual(peer); }));
    }

    std::array<ClientSlot, kSlots> slots_{};
    int peerLimit_ = 0;
};

} // namespace qm::netserver
