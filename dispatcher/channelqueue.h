#pragma once

#include <QList>

#include <cstdint>
#include <optional>

namespace qm::dispatcher {

// Whether two poll request words ask for the same thing: number, run, letter,
// write flag and, for a request that reads from a start time, that time. The
// letters 'y', 'n' and 't' concern the whole flow computer, so their run is left
// out.
bool SamePollRequest(std::uint64_t a, std::uint64_t b);

struct QueueEntry {
    std::uint64_t word = 0;
    int tries = 0;
    std::uint64_t id = 0; // tells this entry from an equal one queued later

    bool operator==(const QueueEntry &) const = default;
};

// The requests that wait for one scanner channel, head first.
class ChannelQueue {
public:
    // A manual request: goes to the head, and an older copy of it leaves the queue.
    void putFront(const QueueEntry &entry);
    // An automatic request: goes to the tail unless a copy of it waits already
    // (then false, and nothing is added).
    bool putBack(const QueueEntry &entry);

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return static_cast<int>(m_entries.size()); }
    const QueueEntry &head() const { return m_entries.front(); }
    const QList<QueueEntry> &entries() const { return m_entries; }

    // Removes the entry with this id wherever it stands; false when it is gone.
    bool remove(std::uint64_t id);
    // Removes every request of one flow computer; the rest keep their order.
    int removeComputer(std::uint32_t number);

    // The request the scanner took last, with the tries it has left. Nothing
    // resends from it: it is kept for what the queue shows.
    const std::optional<QueueEntry> &lastSent() const { return m_lastSent; }
    void recordSent(const QueueEntry &entry);

private:
    int findSame(std::uint64_t word) const;

    QList<QueueEntry> m_entries;
    std::optional<QueueEntry> m_lastSent;
};

} // namespace qm::dispatcher
