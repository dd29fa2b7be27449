#pragma once

#include "platform/winmsg/winmsg.h"

#include <cstdint>

// Links through the outside data-link program: one instance per COM number, each
// with a window of class TZoltraneForm captioned "Zoltrane" whose user value is
// its COM number. The channel hands it request frames and waits for its answers
// on the channel's reply slot (linkreply.h).
//
//   if (!StartLinkProgram(channel)) ...      // the connect of a MOSCAD link
//   int accepted = ExchangeViaLink(channel); // in place of the device exchange
namespace qm::scanner {

class CChannel;

// dwData of a request frame handed to the program.
inline constexpr std::uint32_t LINK_FRAME_TAG = 200;

// The instance that serves COM `com`, or 0.
winmsg::Hwnd FindLinkWindow(int com);

// Finds the instance for the computer's COM number, or starts one ([modules]
// zoltrane and the COM number, as an argument vector) and waits for its window;
// true when the channel has one.
bool StartLinkProgram(CChannel &channel);

// Hands the request frame to the program and waits for its answer, as long as it
// reports that it is still trying; 1 when a reply for the request came, else 0.
int ExchangeViaLink(CChannel &channel);

// Whether the reply at the front of the reply frame (`count` bytes) answers the
// request frame `request`: address, function and, where the reply carries it,
// the run byte.
bool CheckLinkReply(const std::uint8_t *request, const std::uint8_t *reply, int count);

// A request on a data-link connection is being stopped: the program drops it
// (WM_LINK_ABORT). Nothing for other connections.
void AbortLinkRequest(CChannel &channel);
// The data-link connection is dropped for good: the program closes (WM_CLOSE).
// Nothing for other connections.
void CloseLinkProgram(CChannel &channel);

} // namespace qm::scanner
