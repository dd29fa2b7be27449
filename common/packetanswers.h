#pragma once

#include <cstdint>

// Answers to a packet on the data road (WM_COPYDATA to the adapter or the packet
// buffer): only 0 means stored. The adapter tells a table that another program
// holds, or one missing for a while, from a packet it cannot store: the same
// packet offered again later is stored. Its senders read any answer but 0 as not
// stored.
namespace qm {

constexpr std::int32_t PACKET_STORED = 0;
constexpr std::int32_t PACKET_NOT_STORED = -1;
constexpr std::int32_t PACKET_TABLE_BUSY = -2;

} // namespace qm
