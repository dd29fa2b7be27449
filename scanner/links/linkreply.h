#pragma once

#include "common/channelmap.h"
#include "platform/winmsg/winmsg.h"

#include <QByteArray>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace qm::winmsg {
class Window;
}

// Where the data-link program's answers reach the scanner. Every channel has a
// window to which the program sends its answers, a slot that keeps the last one
// and an event that wakes the channel's worker when one came.
//
//   LinkReplies replies;
//   replies.OpenEndpoints();                    // on the UI thread, before the workers
//   LinkReplySlot &slot = replies.slot(100);    // the worker of channel 100
//   slot.Expect(program);                       // before it sends a frame
//   slot.WaitForReply(stop, 50s);
//   std::optional<LinkReply> reply = slot.TakeReply();
namespace qm::scanner {

class StopSignal;

// One answer: the status word and the bytes that came with it.
struct LinkReply {
    std::uint32_t status = 0;
    QByteArray data;
};

class LinkReplySlot {
public:
    LinkReplySlot();
    ~LinkReplySlot();
    LinkReplySlot(const LinkReplySlot &) = delete;
    LinkReplySlot &operator=(const LinkReplySlot &) = delete;

    // The worker, before it sends a frame: answers count only from the program
    // with this process id; what came before is dropped and the event reset.
    void Expect(pid_t program);
    // The window, on an answer: kept and the event set, unless the sender is not
    // the program expected. True when it was taken.
    bool Deliver(pid_t sender, std::uint32_t status, const QByteArray &data);

    enum class Wait { Answered, Stopped, TimedOut };
    // Waits until an answer came, the stop is requested or `timeout` passed.
    Wait WaitForReply(const StopSignal &stop, std::chrono::milliseconds timeout) const;
    // The answer that came, resetting the event; nothing when none did.
    std::optional<LinkReply> TakeReply();

    // The address of the computer the channel last reached through the program;
    // 0 while none. Only the channel's worker uses it.
    int lastAddress = 0;

private:
    void resetEvent();

    int m_event = -1; // readable while set
    mutable std::mutex m_mutex;
    pid_t m_program = 0;
    std::optional<LinkReply> m_reply;
};

// The slots of the scanner's channels and their windows.
class LinkReplies {
public:
    LinkReplies();
    ~LinkReplies();

    LinkReplySlot &slot(int channel) { return m_slots[static_cast<std::size_t>(channel)]; }

    // UI thread: a window for each channel ("Канал N", its index as user value)
    // that takes the program's answers, unless they are open already; before any
    // worker runs, since the workers read them unlocked. False when one could not
    // be made.
    bool OpenEndpoints();
    // The window of a channel; 0 before OpenEndpoints().
    winmsg::Hwnd endpoint(int channel) const;

private:
    std::array<LinkReplySlot, kScannerChannels> m_slots;
    std::vector<std::unique_ptr<winmsg::Window>> m_windows;
};

} // namespace qm::scanner
