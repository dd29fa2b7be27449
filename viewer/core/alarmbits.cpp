/*
 * Builds the masks of the five alarm groups once, on first use, and runs a word through them in
 * turn. No bit belongs to two groups, so their order does not matter.
 */
#include "viewer/core/alarmbits.h"

#include <initializer_list>

namespace qm::viewer {

namespace {

AlarmBitGroup groupOf(int leader, std::initializer_list<int> bits)
{
    AlarmBitGroup group{leader, {}, 0, ~std::uint64_t{0}};
    for (const int bit : bits) {
        group.bits.set(static_cast<std::size_t>(bit));
        group.mask |= std::uint64_t{1} << bit;
        if (bit != leader)
            group.keepMask &= ~(std::uint64_t{1} << bit);
    }
    return group;
}

} // namespace

const std::array<AlarmBitGroup, 5> &AlarmBitGroups()
{
    static const std::array<AlarmBitGroup, 5> groups{
        groupOf(2, {2, 3, 4, 6}), groupOf(7, {7, 8, 9}), groupOf(12, {12, 13, 14}),
        groupOf(22, {22}),        groupOf(1, {1, 57}),
    };
    return groups;
}

std::uint64_t FoldAlarmGroups(std::uint64_t word)
{
    for (const AlarmBitGroup &group : AlarmBitGroups()) {
        // Setting the whole group first guarantees the leader: bit 4 alone (0x10) becomes 0x5C,
        // and keepMask then leaves 0x04, bit 2.
        if (word & group.mask)
            word = (word | group.mask) & group.keepMask;
    }
    return word;
}

} // namespace qm::viewer
