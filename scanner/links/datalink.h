#pragma once

#include "platform/winmsg/winmsg.h"

// Links through the outside data-link program: one instance per COM number, each
// with a window of class TZoltraneForm captioned "Zoltrane" whose user value is
// its COM number. The channel hands it request frames and waits for its answers
// on the channel's reply slot (linkreply.h); the exchange itself is
// frames/datalinkexchange.h.
//
//   if (!StartLinkProgram(channel)) ...      // the connect of a MOSCAD link
namespace qm::scanner {

class CChannel;

// The instance that serves COM `com`, or 0.
winmsg::Hwnd FindLinkWindow(int com);

// Finds the instance for the computer's COM number, or starts one ([modules]
// zoltrane and the COM number, as an argument vector) and waits for its window;
// true when the channel has one.
bool StartLinkProgram(CChannel &channel);

// A request on a data-link connection is being stopped: the program drops it
// (WM_LINK_ABORT). Nothing for other connections.
void AbortLinkRequest(CChannel &channel);
// The data-link connection is dropped for good: the program closes (WM_CLOSE).
// Nothing for other connections.
void CloseLinkProgram(CChannel &channel);

} // namespace qm::scanner
