#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

// The alarm-situation word of a daily alarm summary (AlarmSit, 64 bits, bit b set:
// situation b was active) and its five groups of bits. Each group is reported as one
// situation, by its leading bit, with the unreceived-value text of the group
// (LangTexts::AlarmGroupTexts).
namespace qm::viewer {

struct AlarmBitGroup {
    int leader;
    // The bit numbers of the group, a set of 0..127.
    std::bitset<128> bits;
    // Every bit of the group.
    std::uint64_t mask;
    // Every bit except the group's bits other than the leader.
    std::uint64_t keepMask;
};

// {2, 3, 4, 6} led by 2; {7, 8, 9} led by 7; {12, 13, 14} led by 12; {22} led by
// 22; {1, 57} led by 1.
const std::array<AlarmBitGroup, 5> &AlarmBitGroups();

// Folds each group that has a bit in the word into its leader: the word becomes
// (word | mask) & keepMask.
std::uint64_t FoldAlarmGroups(std::uint64_t word);

} // namespace qm::viewer
