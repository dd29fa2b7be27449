/*
 * Finds the packet buffer's window, starting the program when there is none, and passes packets to
 * it as window messages. The window handle and the process being started are shared between
 * threads under one mutex, which is released for the slow parts: waiting for a window, reporting
 * and sending. After each of these the shared fields may have changed, so they are compared again
 * before being cleared.
 */
#include "netserver/bufferlink.h"

#include "common/captions.h"
#include "common/packetanswers.h"
#include "netserver/log.h"
#include "netserver/texts.h"
#include "platform/process/process.h"

#include <csignal>

namespace qm::netserver {

namespace {

QString bufferCaption()
{
    return QString::fromUtf16(Caption::PacketBuffer);
}

// Signal 0 delivers nothing and only checks that the process can be signalled. Zero and negative
// ids are ruled out first, since kill takes them as process groups.
bool isAlive(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == 0;
}

} // namespace

BufferLink::BufferLink(Times times, Report report) : times_(times), report_(std::move(report)) {}

winmsg::Hwnd BufferLink::EnsureBufferWindow()
{
    pid_t started = 0;
    {
        const std::lock_guard lock(mutex_);
        // A remembered handle is used only while its window exists; otherwise the window is looked
        // up by caption before any start.
        if (hwnd_ != 0 && winmsg::IsWindow(hwnd_))
            return hwnd_;
        hwnd_ = winmsg::FindWindow({}, bufferCaption());
        if (hwnd_ != 0) {
            started_ = 0;
            return hwnd_;
        }
        // One that is still coming up is waited for, not doubled.
        started = isAlive(started_) ? started_ : startLocked();
    }
    // Zero stands for a start that failed, and there is no process to wait for.
    if (started == 0) {
        report_(QString::fromUtf16(Text::CannotStartBuffer), QString(), false);
        return 0;
    }
    const winmsg::Hwnd hwnd = waitForStarted(started);
    const std::lock_guard lock(mutex_);
    // Another thread may have begun a new start meanwhile, so only this one is forgotten. After a
    // timeout with the process still alive it is kept, and the next call waits for it again
    // instead of starting a second.
    if (started_ == started && (hwnd != 0 || !isAlive(started)))
        started_ = 0;
    if (hwnd != 0)
        hwnd_ = hwnd;
    return hwnd;
}

// Returns without waiting for the window; a later EnsureBufferWindow picks up the same process.
pid_t BufferLink::startBuffer()
{
    const std::lock_guard lock(mutex_);
    return isAlive(started_) ? started_ : startLocked();
}

// The caller must hold mutex_, as this writes started_.
pid_t BufferLink::startLocked()
{
    const process::Started started = process::start({QString::fromLatin1(Program::PacketBuffer)});
    if (!started)
        qCWarning(lcNetServer).noquote() << "cannot start the packet buffer:" << started.program << started.error;
    return started_ = started.pid;
}

winmsg::Hwnd BufferLink::waitForStarted(pid_t started)
{
    // In short steps, so that a program that ends at once is not waited for.
    constexpr std::chrono::milliseconds kStep(100);
    const auto deadline = std::chrono::steady_clock::now() + times_.startWait;
    while (isAlive(started)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) {
            qCWarning(lcNetServer) << "the packet buffer, process" << started << ", shows no window yet";
            report_(QString::fromUtf16(Text::BufferStartTimedOut), QString(), false);
            return 0;
        }
        // The wait never runs past the deadline: with 30 ms left it lasts 30, not 100.
        if (const winmsg::Hwnd hwnd = process::WaitForWindow({}, bufferCaption(), std::min(kStep, left)))
            return hwnd;
    }
    // It may have shown its window and ended since.
    if (const winmsg::Hwnd hwnd = winmsg::FindWindow({}, bufferCaption()))
        return hwnd;
    qCWarning(lcNetServer) << "the packet buffer ended without a window";
    report_(QString::fromUtf16(Text::BufferWindowText), QString::fromUtf16(Text::CannotFindWindow), true);
    return 0;
}

BufferLink::Forwarded BufferLink::ForwardToBuffer(const QByteArray &message)
{
    const winmsg::Hwnd hwnd = EnsureBufferWindow();
    if (hwnd == 0)
        return Forwarded::NotStored;
    const winmsg::SendResult sent = winmsg::SendCopyData(hwnd, 0, NET_PACKET_TAG, message, times_.forward);
    if (sent.status == winmsg::SendStatus::WindowGone) {
        const std::lock_guard lock(mutex_);
        // Cleared only if no other thread has stored a newer window since; the next call then
        // searches afresh.
        if (hwnd_ == hwnd)
            hwnd_ = 0;
    }
    // Without an answer the packet counts as not stored, as it does for an answer the switch below
    // does not know.
    if (!sent.answered())
        return Forwarded::NotStored;
    switch (sent.result) {
    case PACKET_STORED:
        return Forwarded::Stored;
    case PACKET_SET_ASIDE:
        return Forwarded::SetAside;
    default:
        return Forwarded::NotStored;
    }
}

} // namespace qm::netserver
