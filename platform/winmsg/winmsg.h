#pragma once

#include "common/messages.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

#include <sys/types.h>

// Window messages between the programs of the complex.
//
// A window (class Window, window.h) is an endpoint that other programs find by
// class and caption and send messages to. Every window has a record in the
// runtime folder (class, caption, user value, owner's process id, visibility);
// each program that has windows listens on one local socket there. Handlers run
// on the program's UI thread one at a time, in arrival order; sends work from
// any thread. Only programs of the same user are heard.
namespace qm::winmsg {

// A window: a 32-bit number, never 0 for a live window.
using Hwnd = std::uint32_t;

// What WM_SHOWWINDOW asks of a window; the numbers are the Win32 SW_ values.
// Restore also brings the window forward.
enum class ShowCommand : std::uint32_t { Hide = 0, ShowNormal = 1, Show = 5, Minimize = 6, Restore = 9 };

// Show, hide, minimise or restore another program's window: wParam is a ShowCommand.
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;

constexpr std::chrono::milliseconds kDefaultSendTimeout{60000};

// WM_COPYDATA payloads of the complex reach 65536 bytes (a whole archive result);
// the bound keeps a broken peer from making a program buffer without limit.
constexpr std::uint32_t kMaxCopyDataBytes = 1u << 20;

// A message as its handler sees it. wParam, lParam and dwData are unsigned 32-bit
// as in the original's 32-bit programs; dwData and data belong to WM_COPYDATA.
struct Message {
    Hwnd hwnd = 0; // the receiving window
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    std::uint32_t dwData = 0;
    QByteArray data;
    pid_t senderPid = 0; // from the socket; this program's own id for its own messages
    bool sent = false;   // sent (the sender waits) rather than posted
};

enum class SendStatus {
    Answered,      // the handler ran; result holds what it returned or replied
    WindowGone,    // no such window, or its program ended before answering
    DeadlinePassed // no answer in time; the message may still be handled later
};

// The outcome of a send. A send that was not answered has no result: on the data
// road 0 means "stored", so never read a result without checking answered().
struct SendResult {
    SendStatus status = SendStatus::WindowGone;
    std::int32_t result = 0;

    bool answered() const { return status == SendStatus::Answered; }
};

struct WindowInfo {
    Hwnd hwnd = 0;
    QString className;
    QString caption;
    std::int32_t userValue = 0;
    pid_t pid = 0;
    bool visible = false;
};

// Live windows whose class and caption match, without regard to case; an empty
// class or caption matches any. Oldest first. Records of ended programs met on
// the way are removed.
QList<WindowInfo> EnumWindows(const QString &className = {}, const QString &caption = {});

// The oldest live window that matches (either may be empty), or 0.
Hwnd FindWindow(const QString &className, const QString &caption);

// Whether the sender of the message owns a live window of this caption: how a
// program accepts a message only from the partner it expects.
bool SenderOwnsWindow(const Message &message, const QString &caption);

std::optional<WindowInfo> GetWindowInfo(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);
bool IsWindowVisible(Hwnd hwnd);

// Sends and waits until the receiving program's UI thread has handled the message
// (or replied early with ReplyMessage). Works from any thread. While the UI
// thread waits, it still handles messages sent to its own windows, as Windows
// does; posted messages and timers wait. A passed deadline is logged.
SendResult SendMessage(Hwnd hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam,
                       std::chrono::milliseconds timeout = kDefaultSendTimeout);

// WM_COPYDATA: wParam, dwData and the data. More than kMaxCopyDataBytes is a
// fault of the caller: it is logged and nothing is sent (status WindowGone).
SendResult SendCopyData(Hwnd hwnd, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data,
                        std::chrono::milliseconds timeout = kDefaultSendTimeout);

// Queues the message and returns without waiting for it to be handled. Only when
// the receiving program is far behind with its reading does it wait, up to a
// second, for room. False when the window does not exist or there was no room.
bool PostMessage(Hwnd hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam);

// Inside a handler of a sent message: releases the sender now with `result`; the
// handler's own return value is then ignored. False when there is nobody to release.
bool ReplyMessage(std::int32_t result);

// Posts WM_SHOWWINDOW.
bool ShowWindow(Hwnd hwnd, ShowCommand command);

} // namespace qm::winmsg
