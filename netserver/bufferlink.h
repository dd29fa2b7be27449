#pragma once

#include "platform/winmsg/winmsg.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

#include <sys/types.h>

namespace qm::netserver {

// The road to the packet buffer "Trebusk": finds its window, starts the program
// when it is missing, and hands it device messages. Safe from any thread: one
// caller at a time looks for the window and starts the program, and a start on its
// way is waited for rather than doubled, so that only one packet buffer is ever
// started.
class BufferLink {
  public:
    struct Times {
        // How long a started packet buffer may take to show its window.
        std::chrono::milliseconds startWait{30000};
        // How long the packet buffer may take to store a message.
        std::chrono::milliseconds forward{10000};
    };

    // A message box for the operator: text, caption, and whether it informs
    // (rather than reports an error).
    using Report = std::function<void(const QString &text, const QString &caption, bool information)>;

    BufferLink(Times times, Report report);

    // The packet buffer's window, started when missing; 0 (and a report) when it
    // cannot be had.
    winmsg::Hwnd EnsureBufferWindow();

    // Starts the packet buffer unless a start of it is on its way, without waiting
    // for its window: the process, or 0 (logged) when it cannot be started.
    pid_t startBuffer();

    // What became of a device message handed to the packet buffer.
    enum class Forwarded {
        Stored,    // in the packet buffer's ring
        SetAside,  // its ring was full: the records wait in its dead-letter file
        NotStored, // the device sends it again
    };
    // Hands a device message to the packet buffer and waits for its answer.
    Forwarded ForwardToBuffer(const QByteArray &message);

  private:
    pid_t startLocked();
    winmsg::Hwnd waitForStarted(pid_t started);

    Times times_;
    Report report_;
    std::mutex mutex_;
    winmsg::Hwnd hwnd_ = 0;
    pid_t started_ = 0; // the packet buffer we started, while it may still come up
};

} // namespace qm::netserver
