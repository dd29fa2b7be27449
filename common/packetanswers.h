#pragma once

#include <cstdint>

// Answers to a packet on the data road (WM_COPYDATA to the adapter or the packet
// buffer): only 0 means stored. The adapter tells a fault of the machine or of a
// table (one another program holds, one missing for a while, a full disk, an
// input/output error, a read-only or damaged file) from a packet it cannot store
// for what it holds: the same packet offered again later is stored. Its senders
// read any answer but 0 as not stored.
namespace qm {

constexpr std::int32_t PACKET_STORED = 0;
constexpr std::int32_t PACKET_NOT_STORED = -1;
constexpr std::int32_t PACKET_TABLE_BUSY = -2;
// The packet buffer's answer to a device message that its full ring could not
// take: its records are kept in the dead-letter file, so the device is answered,
// and the message is not in the ring.
constexpr std::int32_t PACKET_SET_ASIDE = 1;

} // namespace qm
