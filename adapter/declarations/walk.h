#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordtime.h"

#include <QByteArrayView>
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The record walk: a packet usually repeats records that are stored already (the
// scanner reads from the last stored record on, pages overlap, a failed packet is
// sent again). The walk finds the first record to store; from there on every
// record is stored, but one not later than T whose row the table holds. A record
// not later than T is looked up in the table and stored when its row is missing
// (a page that came late, a packet set aside and offered again): no record is
// skipped for its time alone once the pipe has rows. While the table holds no row
// of the pipe, T is the pipe's start and a record stamped with T itself is new.
// Times are the device's wall-clock readings (common/wallclock.h): records that
// share a reading (the hour that the change to winter time repeats) are found in
// as many rows as the packet holds of them, in table order.
namespace qm::adapter {

enum class WalkKind : std::uint8_t {
    All,           // no walk: every record is stored
    Plain,         // skip records not later than T
    PlainNoFuture, // and records later than now
    PlainOnDates,  // compare dates only, T cut to its date
    Compared,      // skip older than T and later than now + margin; at T compare V
    Located,       // as Compared; a record before T or in the future is looked up
    Index,         // by archive index: the packet hint counts the records
};

// The value of a record that is compared with V when its time equals T.
struct CheckValue {
    enum class Kind : std::uint8_t {
        None,
        Byte,          // equal to V
        Word,          // 16-bit, equal to V
        FloatNear,     // |x − V| < 0.0001
        FloatRelative, // within V × (1 ± 0.00001)
        Int32Near,     // within V − 1 .. V + 1
        Int64,         // equal to V
    };
    Kind kind = Kind::None;
    std::int8_t offset = 0;
    // A FloatRelative value in units; V is in thousands.
    bool thousands = false;
    // ... except for a condensate run (ident Kondens = 1).
    bool undividedForCondensate = false;

    int bytesRead() const;
};

struct WalkSpec {
    WalkKind kind = WalkKind::All;
    RecordTimeLayout time{};
    CheckValue check{};
    int marginSeconds = 0;
};

struct WalkInput {
    QByteArrayView data; // the packet's records
    int recordSize = 0;
    const PacketContext *context = nullptr; // T, V, contract hour, hint, new configuration
    QDateTime now;
    // The values V of the pipe's rows stamped from `from` up to before `until`
    // (blank values where the table keeps none), in table order.
    std::function<std::vector<StoredValue>(const QDateTime &from, const QDateTime &until)> storedBetween;
    // Walks by archive index: whether the pipe has a row of this index.
    std::function<bool(qint64 index)> storedIndex;
};

// The number of whole records in the packet; a partial record at the end is ignored.
int recordCount(qsizetype dataLength, int recordSize);

// A record to store, by its place in the packet, with its time as the walk's layout
// reads it (nothing when its bytes make no time), so that it is read once.
struct WalkedRecord {
    int index = 0;
    std::optional<QDateTime> time;
};

// The records to store, in order; empty when every record is stored already.
std::vector<WalkedRecord> recordsToStore(const WalkSpec &walk, const WalkInput &input);

} // namespace qm::adapter
