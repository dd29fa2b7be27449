#pragma once

#include "platform/winmsg/frame.h"
#include "platform/winmsg/localsocket.h"
#include "platform/winmsg/winmsg.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <poll.h>

class QSocketNotifier;

namespace qm::winmsg {

class Window;

// A send between two threads of this program; the sending thread waits on it.
struct LocalCall {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<ReplyStatus> status;
    std::int32_t result = 0;

    void complete(ReplyStatus replyStatus, std::int32_t value);
};

// What a wait on the UI thread does with messages that arrive meanwhile.
enum class Pump {
    SentMessages, // handles the messages sent to our windows (the wait for an answer)
    QueueOnly     // only takes them in, so that a peer writing to us is not stuck (writing a send)
};

// The receiving side of this program: its windows, its listening socket, the
// connections of the programs that send to it, and the queue that feeds the
// handlers on the UI thread. The UI thread is the application's main thread.
class Hub {
  public:
    static Hub &instance();

    // UI thread. The first window starts the listening socket, the last stops it.
    bool start();
    void attach(Hwnd hwnd, Window *window);
    void detach(Hwnd hwnd);
    void stopWhenIdle();

    // Any thread.
    bool owns(Hwnd hwnd) const;
    bool onUiThread() const;
    SendResult sendToOwn(Message message, net::Deadline deadline);
    bool postToOwn(Message message);

    // UI thread, inside a handler.
    bool reply(std::int32_t result);

    // One wait for the caller's descriptors. On the UI thread of a program with
    // windows it also serves the program's connections as `pump` says. Returns
    // when a descriptor is ready, after anything was handled, or at the deadline.
    void waitOnce(std::span<pollfd> fds, net::Deadline deadline, Pump pump);

  private:
    // A connection from one sending thread of another program.
    struct Connection {
        int fd = -1;
        pid_t pid = 0;
        FrameReader reader;
        QSocketNotifier *notifier = nullptr;
    };

    // A message waiting for, or in, its handler, and whom to answer.
    struct Incoming {
        Message message;
        std::weak_ptr<Connection> connection;
        std::uint32_t serial = 0;
        std::shared_ptr<LocalCall> call;
        bool replied = false;
    };

    Hub() = default;
    void acceptConnections();
    void readConnection(const std::shared_ptr<Connection> &connection);
    void closeConnection(const std::shared_ptr<Connection> &connection);
    void takeInbox();
    void wake();
    void scheduleDrain();
    void drain();
    void dispatchSentMessages();
    void dispatch(Incoming &incoming);
    void finish(Incoming &incoming, ReplyStatus status, std::int32_t result);

    // Shared with other threads, under mutex_.
    mutable std::mutex mutex_;
    QHash<Hwnd, Window *> windows_;
    std::deque<Incoming> inbox_;
    int wakeFd_ = -1;
    std::atomic<void *> uiThread_{nullptr};

    // UI thread only.
    QObject *context_ = nullptr; // parent of the socket notifiers; runs queued drains
    QString socketPath_;
    int listenFd_ = -1;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::deque<Incoming> pending_;
    std::vector<Incoming *> handling_; // innermost last
    bool drainScheduled_ = false;
};

} // namespace qm::winmsg
