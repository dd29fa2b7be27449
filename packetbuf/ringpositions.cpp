/*
 * Finds where a ring reads and writes next after a start. A pass over the flags counts the runs
 * and picks the longest free stretch; a writer in range then replaces both positions.
 */
#include "packetbuf/ringpositions.h"

namespace qm::packetbuf {

RingPositions FindRingPositions(const QByteArray &flags, std::optional<int> writer)
{
    const int count = int(flags.size());
    const auto used = [&](int k) { return flags[(k + count) % count] != 0; };
    RingPositions positions;
    int longestGap = 0;
    for (int k = 0; k < count; ++k) {
        if (!used(k) || used(k - 1))
            continue;
        ++positions.runs;
        int gap = 0;
        // Counts the free records before k, wrapping at 0: with 995..999 and 0..3 used of 1000, k
        // = 995 finds 991, so write becomes (995 - 991 + 1000) % 1000 = 4.
        while (gap < count && !used(k - 1 - gap))
            ++gap;
        if (gap > longestGap) {
            longestGap = gap;
            positions.read = k;
            positions.write = (k - gap + count) % count;
        }
    }
    // All records used: one run without a start.
    if (positions.runs == 0 && count > 0 && used(0))
        positions.runs = 1;
    if (writer && *writer >= 0 && *writer < count) {
        positions.write = *writer;
        positions.read = *writer;
        for (int step = 0; step < count && !used(positions.read); ++step)
            positions.read = (positions.read + 1) % count;
        if (!used(positions.read))
            positions.read = *writer;
    }
    return positions;
}

} // namespace qm::packetbuf
