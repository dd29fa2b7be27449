/*
 * Keeps the marked pipes packed at the front of a fixed table, in the order of marking.
 */
#include "viewer/core/markedpipes.h"

namespace qm::viewer {

MarkedPipes::Change MarkedPipes::toggle(const MarkedPipe &pipe)
{
    if (count_ > kMaxMarked)
        return Change::Ignored;
    for (int found = 0; found < kEntries; ++found) {
        const MarkedPipe &entry = entries_[std::size_t(found)];
        // Unused entries have no valid date; without that test a pipe without a date would match
        // one.
        if (entry.nodeIndex != pipe.nodeIndex || entry.date != pipe.date || !entry.date.isValid())
            continue;
        // Closes the gap: unmarking B in A, B, C moves C to index 1.
        for (int k = found; k < kEntries - 1; ++k)
            entries_[std::size_t(k)] = entries_[std::size_t(k + 1)];
        entries_[kEntries - 1] = MarkedPipe();
        --count_;
        return Change::Unmarked;
    }
    if (count_ >= kMaxMarked)
        return Change::Ignored;
    entries_[std::size_t(count_++)] = pipe;
    return Change::Marked;
}

int markedDataVersion(int typDan, int nPlat)
{
    const int version = typDan / 10;
    // Type 375 gives version 37; with nPlat 3021, whose remainder is 21, the result is 38.
    return version == 37 && nPlat % 1000 == 21 ? 38 : version;
}

} // namespace qm::viewer
