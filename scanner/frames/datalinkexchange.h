#pragma once

#include <cstdint>

// The exchange over the outside data-link program (links/datalink.h), in place of
// the device exchange on a MOSCAD link: the request frame goes to the program's
// instance, the answer comes back on the channel's reply slot.
//
//   int accepted = ExchangeViaLink(channel);
namespace qm::scanner {

class CChannel;

// dwData of a request frame handed to the program.
inline constexpr std::uint32_t LINK_FRAME_TAG = 200;

// Hands the request frame to the program and waits for its answer, as long as it
// reports that it is still trying; 1 when a reply for the request came, else 0.
int ExchangeViaLink(CChannel &channel);

// Whether the reply at the front of the reply frame (`count` bytes) answers the
// request frame `request`: address, function and, where the reply carries it,
// the run byte.
bool CheckLinkReply(const std::uint8_t *request, const std::uint8_t *reply, int count);

} // namespace qm::scanner
