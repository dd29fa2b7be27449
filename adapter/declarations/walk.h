#pragma once

#include "adapter/declarations/packetcontext.h"
#include "adapter/declarations/recordtime.h"

#include <QByteArrayView>
#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

// The record walk: a packet usually repeats records that are stored already (the
// scanner reads from the last stored record on, pages overlap, a failed packet is
// sent again). The walk finds the first record to store; from there on every
// record is stored without further checks. While the table holds no row of the
// pipe, T is the pipe's start and a record stamped with T itself is new.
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
    // Located walks: whether the pipe has a row at this time.
    std::function<bool(const QDateTime &)> storedAt;
};

// The number of whole records in the packet; a partial record at the end is ignored.
int recordCount(qsizetype dataLength, int recordSize);

// The first record to store, or nothing when every record is stored already.
std::optional<int> findStart(const WalkSpec &walk, const WalkInput &input);

} // namespace qm::adapter
