#pragma once

#include <QByteArray>

#include <optional>

namespace qm::packetbuf {

// Where a ring goes on after a start: the drain at `read`, the oldest message,
// and new messages at `write`, the record after the newest.
struct RingPositions {
    int read = 0;
    int write = 0;
    int runs = 0; // runs of used records in ring order (record 999 is followed by 0)

    bool operator==(const RingPositions &) const = default;
};

// The positions from the used flags of all records (non-zero = used) and the
// writer's place that the file keeps, when it keeps one: the oldest message is the
// first used record after it. Records the drain delivered out of turn, behind one
// that waited, leave free records among the used ones.
//
// A file an older packet buffer wrote keeps no place. Its used records form one
// run in ring order: reading starts at its first record and writing after its
// last; with no record used, or all, both are 0. Records left in several runs (a
// file from elsewhere, say) are read as one span that starts after the longest
// stretch of free records, taken as the place where the writer stood; the drain
// steps over the free records inside that span.
RingPositions FindRingPositions(const QByteArray &flags, std::optional<int> writer = std::nullopt);

} // namespace qm::packetbuf
