#pragma once

#include "common/messages.h"

#include <cstdint>

// Messages that the test peer program (winmsg_peer) understands.
namespace qm::winmsg::peer {

// Answers wParam + lParam.
constexpr std::uint32_t Echo = WM_USER + 1;
// Posts Posted to window wParam, sends it Ask with wParam = lParam, and answers
// Ask's result + 1 (or -1 when Ask was not answered).
constexpr std::uint32_t CallBack = WM_USER + 2;
// Releases the sender with wParam, then works on for lParam ms.
constexpr std::uint32_t ReplyEarly = WM_USER + 3;
// Sleeps lParam ms, then answers 77.
constexpr std::uint32_t Hang = WM_USER + 4;
// Answers the sender's process id.
constexpr std::uint32_t SenderPid = WM_USER + 5;
// Posted with the numbers 0, 1, 2, ... in wParam.
constexpr std::uint32_t Sequence = WM_USER + 6;
// Answers how many Sequence messages came, or -1 when one came out of order.
constexpr std::uint32_t SequenceCheck = WM_USER + 7;
// Answers the last ShowCommand the window was asked for, or -1.
constexpr std::uint32_t LastShow = WM_USER + 8;
// Answers 1 once the work of ReplyEarly is done.
constexpr std::uint32_t WorkDone = WM_USER + 9;
// Posted: sends Ask with wParam = lParam to window wParam.
constexpr std::uint32_t CrossSend = WM_USER + 12;
// Takes the caption "<its caption>-<wParam>".
constexpr std::uint32_t Recaption = WM_USER + 14;
// WM_COPYDATA: sends the same data back to window wParam and answers its size.

// What the peer sends to the test's own window.
constexpr std::uint32_t Ask = WM_USER + 10;
constexpr std::uint32_t Posted = WM_USER + 11;
constexpr std::uint32_t Greet = WM_USER + 13;

// Exit code of a second instance.
constexpr int SecondInstanceExit = 3;

} // namespace qm::winmsg::peer
