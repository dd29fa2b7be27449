/*
 * Receives window messages and runs their handlers on the UI thread. Messages from other programs
 * arrive as frames on accepted connections and go straight to pending_; those from other threads
 * of this program go through inbox_ and an eventfd, and takeInbox() moves them to pending_.
 * drain() and dispatchSentMessages() take them from there to dispatch(), which calls the window
 * and lets finish() answer the sender. Handlers may nest, since a wait inside one can dispatch
 * further sends, so handling_ is a stack. mutex_ guards what other threads touch and is not held
 * while a handler runs.
 */
#include "platform/winmsg/hub.h"

#include "platform/winmsg/log.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <chrono>

#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::winmsg {

namespace {

// A reply is a small frame to a sender that is waiting for it.
constexpr std::chrono::seconds kReplyWriteLimit{1};

// Reading sets the counter back to zero; otherwise the descriptor would stay readable and its
// notifier would keep firing.
void clearEvent(int fd)
{
    eventfd_t value;
    eventfd_read(fd, &value);
}

} // namespace

// Status and result are set under one lock, so the waiting thread never sees a status without its
// result.
void LocalCall::complete(ReplyStatus replyStatus, std::int32_t value)
{
    {
        const std::lock_guard lock(mutex);
        status = replyStatus;
        result = value;
    }
    done.notify_all();
}

Hub &Hub::instance()
{
    // Never destroyed: threads may still send while the program exits.
    static Hub *hub = new Hub;
    return *hub;
}

bool Hub::start()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        qCCritical(lcWinmsg) << "windows belong to the application's main thread";
        return false;
    }
    // A second call while the hub runs changes nothing. After a failure context_ is still null, so
    // a later call tries again.
    if (context_)
        return true;
    const QString folder = registry::folder();
    if (folder.isEmpty())
        return false;
    socketPath_ = registry::socketPath(folder, registry::currentProcess());
    listenFd_ = net::listenAt(socketPath_);
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (listenFd_ < 0 || wakeFd < 0) {
        qCCritical(lcWinmsg) << "cannot listen at" << socketPath_;
        if (listenFd_ >= 0)
            ::close(listenFd_);
        if (wakeFd >= 0)
            ::close(wakeFd);
        listenFd_ = -1;
        return false;
    }
    context_ = new QObject;
    auto *listenNotifier = new QSocketNotifier(listenFd_, QSocketNotifier::Read, context_);
    QObject::connect(listenNotifier, &QSocketNotifier::activated, context_, [this] { acceptConnections(); });
    auto *wakeNotifier = new QSocketNotifier(wakeFd, QSocketNotifier::Read, context_);
    QObject::connect(wakeNotifier, &QSocketNotifier::activated, context_, [this] {
        takeInbox();
        drain();
    });
    {
        // Other threads take a wakeFd_ of 0 or more as the sign that messages can be queued, so it
        // is published only after its notifier exists.
        const std::lock_guard lock(mutex_);
        wakeFd_ = wakeFd;
    }
    uiThread_ = QThread::currentThreadId();
    return true;
}

void Hub::attach(Hwnd hwnd, Window *window)
{
    const std::lock_guard lock(mutex_);
    windows_.insert(hwnd, window);
}

void Hub::detach(Hwnd hwnd)
{
    {
        const std::lock_guard lock(mutex_);
        windows_.remove(hwnd);
    }
    // The lock above must be released first, because stopWhenIdle() takes the same non-recursive
    // mutex.
    stopWhenIdle();
}

// Shuts the hub down once no window is attached, and does nothing before that. Waiting senders are
// answered before their connections are closed, as finish() needs an open descriptor to write to.
void Hub::stopWhenIdle()
{
    std::deque<Incoming> unanswered;
    {
        const std::lock_guard lock(mutex_);
        if (!windows_.isEmpty())
            return;
        // The inbox is emptied and wakeFd_ closed under one lock. A sending thread therefore
        // either gets its message into this batch or finds wakeFd_ negative and gives up; none can
        // queue a message that nobody will answer.
        unanswered.swap(inbox_);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        wakeFd_ = -1;
    }
    uiThread_ = nullptr;
    for (Incoming &incoming : pending_)
        unanswered.push_back(std::move(incoming));
    pending_.clear();
    // This runs without mutex_, since a reply to another process may wait for room in the socket.
    // Posts pass through finish() without an answer.
    for (Incoming &incoming : unanswered)
        finish(incoming, ReplyStatus::NoWindow, 0);
    // The loop runs over a copy because closeConnection() erases from connections_.
    for (const std::shared_ptr<Connection> &connection : std::vector(connections_))
        closeConnection(connection);
    if (context_) {
        // We may be inside one of its notifiers' signals: disable now, delete later.
        for (QSocketNotifier *notifier : context_->findChildren<QSocketNotifier *>())
            notifier->setEnabled(false);
        context_->deleteLater();
        context_ = nullptr;
    }
    // A queued drain may vanish with context_. If the flag stayed true, scheduleDrain() would
    // queue nothing after a later start().
    drainScheduled_ = false;
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    listenFd_ = -1;
}

bool Hub::owns(Hwnd hwnd) const
{
    const std::lock_guard lock(mutex_);
    return windows_.contains(hwnd);
}

// False on every thread while the hub is stopped, because uiThread_ is null then.
bool Hub::onUiThread() const
{
    const void *ui = uiThread_;
    return ui && ui == QThread::currentThreadId();
}

void Hub::acceptConnections()
{
    // One notification can stand for several waiting connections, so accept until none is left.
    // The descriptor is non-blocking, so the last call returns instead of waiting.
    for (;;) {
        const int fd = net::acceptNext(listenFd_);
        if (fd < 0)
            return;
        const std::optional<net::PeerCredentials> peer = net::peerCredentials(fd);
        if (!peer || !net::isSameUser(*peer)) {
            qCWarning(lcWinmsg) << "refused a connection of user" << (peer ? qint64(peer->uid) : -1) << "process"
                                << (peer ? qint64(peer->pid) : -1);
            ::close(fd);
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        connection->pid = peer->pid;
        connection->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context_);
        // The callback holds only a weak reference, so it does not keep a dropped connection alive
        // and does nothing once the connection is gone.
        const std::weak_ptr<Connection> weak = connection;
        QObject::connect(connection->notifier, &QSocketNotifier::activated, context_, [this, weak] {
            if (const std::shared_ptr<Connection> live = weak.lock()) {
                readConnection(live);
                drain();
            }
        });
        connections_.push_back(std::move(connection));
    }
}

void Hub::readConnection(const std::shared_ptr<Connection> &connection)
{
    const net::Io io = net::readSome(connection->fd, connection->reader);
    // One read may bring several frames, or only part of one; the part stays in the reader for the
    // next read. Frames ahead of a broken one are still queued and handled.
    while (std::optional<Frame> frame = connection->reader.next()) {
        if (frame->kind == FrameKind::Reply) {
            qCWarning(lcWinmsg) << "a reply came where messages were expected; dropping the connection";
            closeConnection(connection);
            return;
        }
        const std::uint32_t serial = frame->serial;
        pending_.push_back(Incoming{messageOf(*frame, connection->pid), connection, serial, nullptr, false});
    }
    if (connection->reader.broken())
        qCWarning(lcWinmsg) << "a broken frame from process" << connection->pid << "; dropping the connection";
    if (io == net::Io::Closed || connection->reader.broken())
        closeConnection(connection);
}

// Closing twice is harmless: the second call no longer finds the connection, so the descriptor is
// closed once. The argument must not refer to an element of connections_ itself, as erase() would
// shift or destroy it while it is still in use here.
void Hub::closeConnection(const std::shared_ptr<Connection> &connection)
{
    const auto found = std::find(connections_.begin(), connections_.end(), connection);
    if (found == connections_.end())
        return;
    connections_.erase(found);
    connection->notifier->setEnabled(false);
    // The notifier may be the one whose signal led here, so it must outlive this call.
    connection->notifier->deleteLater();
    ::close(connection->fd);
    // finish() and waitOnce() may still hold this connection and take -1 as the sign that it is
    // closed.
    connection->fd = -1;
}

void Hub::takeInbox()
{
    const std::lock_guard lock(mutex_);
    if (wakeFd_ >= 0)
        clearEvent(wakeFd_);
    for (Incoming &incoming : inbox_)
        pending_.push_back(std::move(incoming));
    inbox_.clear();
}

// The caller holds mutex_, so stopWhenIdle() cannot close the descriptor between the check and the
// write.
void Hub::wake()
{
    if (wakeFd_ >= 0)
        eventfd_write(wakeFd_, 1);
}

void Hub::scheduleDrain()
{
    if (drainScheduled_ || !context_)
        return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(
        context_, [this] { drain(); }, Qt::QueuedConnection);
}

void Hub::drain()
{
    // Cleared before any handler runs, so that a message posted from a handler can queue a new
    // drain; a nested event loop would need it.
    drainScheduled_ = false;
    while (!pending_.empty()) {
        // The message leaves the queue before its handler runs, because the handler may itself add
        // to pending_ or take from it.
        Incoming incoming = std::move(pending_.front());
        pending_.pop_front();
        dispatch(incoming);
    }
}

void Hub::dispatchSentMessages()
{
    for (;;) {
        // The search starts afresh each time, since a handler may change pending_ and invalidate
        // iterators. With post A, send B, post C and send D queued, B and D are handled while A
        // and C keep their places.
        const auto sent = std::find_if(pending_.begin(), pending_.end(),
                                       [](const Incoming &incoming) { return incoming.message.sent; });
        if (sent == pending_.end())
            return;
        Incoming incoming = std::move(*sent);
        pending_.erase(sent);
        dispatch(incoming);
    }
}

void Hub::dispatch(Incoming &incoming)
{
    // The window may have been detached since the message was queued, so it is looked up only now.
    const QPointer<Window> window = windows_.value(incoming.message.hwnd);
    if (!window) {
        finish(incoming, ReplyStatus::NoWindow, 0);
        return;
    }
    // The stack holds a pointer to the caller's object, which must stay in place until the handler
    // returns.
    handling_.push_back(&incoming);
    const std::int32_t result = window->handle(incoming.message);
    handling_.pop_back();
    // Does nothing if the handler has already answered through reply(); its return value is then
    // dropped.
    finish(incoming, ReplyStatus::Answered, result);
}

void Hub::finish(Incoming &incoming, ReplyStatus status, std::int32_t result)
{
    if (!incoming.message.sent || incoming.replied)
        return;
    incoming.replied = true;
    if (incoming.call) {
        incoming.call->complete(status, result);
        return;
    }
    const std::shared_ptr<Connection> connection = incoming.connection.lock();
    if (!connection || connection->fd < 0)
        return;
    Frame reply;
    reply.kind = FrameKind::Reply;
    reply.status = status;
    reply.serial = incoming.serial;
    reply.hwnd = incoming.message.hwnd;
    reply.msg = incoming.message.msg;
    reply.result = result;
    // After a failed write the sender may have received part of a frame, and nothing could follow
    // it in step, so the connection goes.
    if (!net::writeAll(connection->fd, encodeFrame(reply), net::Clock::now() + kReplyWriteLimit)) {
        qCWarning(lcWinmsg) << "process" << connection->pid << "does not take its answer; dropping the connection";
        closeConnection(connection);
    }
}

bool Hub::reply(std::int32_t result)
{
    if (handling_.empty())
        return false;
    Incoming &incoming = *handling_.back();
    // A send made by the UI thread to its own window has neither call nor connection, so reply()
    // returns false for it and the handler's return value is the answer.
    if (!incoming.message.sent || incoming.replied || (!incoming.call && incoming.connection.expired()))
        return false;
    finish(incoming, ReplyStatus::Answered, result);
    return true;
}

SendResult Hub::sendToOwn(Message message, net::Deadline deadline)
{
    message.sent = true;
    if (onUiThread()) {
        // The UI thread calls its own window's handler directly, as Windows does.
        const QPointer<Window> window = windows_.value(message.hwnd);
        if (!window)
            return {SendStatus::WindowGone, 0};
        Incoming incoming{std::move(message), {}, 0, nullptr, false};
        // Pushed even for a direct call, so that reply() refers to this message and not to an
        // outer one. The deadline has no effect on this path.
        handling_.push_back(&incoming);
        const std::int32_t result = window->handle(incoming.message);
        handling_.pop_back();
        return {SendStatus::Answered, result};
    }
    // Shared with the queued message: if this thread stops waiting at its deadline, the message is
    // still handled and its late answer needs somewhere to go.
    auto call = std::make_shared<LocalCall>();
    {
        const std::lock_guard lock(mutex_);
        if (wakeFd_ < 0 || !windows_.contains(message.hwnd))
            return {SendStatus::WindowGone, 0};
        inbox_.push_back(Incoming{std::move(message), {}, 0, call, false});
        wake();
    }
    // mutex_ is free again by now; takeInbox() needs it to fetch the message. An answer given
    // before the wait starts is not lost, as the predicate is checked first.
    std::unique_lock lock(call->mutex);
    if (!call->done.wait_until(lock, deadline, [&] { return call->status.has_value(); }))
        return {SendStatus::DeadlinePassed, 0};
    if (*call->status == ReplyStatus::NoWindow)
        return {SendStatus::WindowGone, 0};
    return {SendStatus::Answered, call->result};
}

bool Hub::postToOwn(Message message)
{
    message.sent = false;
    if (onUiThread()) {
        if (!windows_.contains(message.hwnd))
            return false;
        // Queued even on the UI thread, so the handler runs after this call returns and behind
        // earlier messages.
        pending_.push_back(Incoming{std::move(message), {}, 0, nullptr, false});
        scheduleDrain();
        return true;
    }
    const std::lock_guard lock(mutex_);
    if (wakeFd_ < 0 || !windows_.contains(message.hwnd))
        return false;
    inbox_.push_back(Incoming{std::move(message), {}, 0, nullptr, false});
    wake();
    return true;
}

void Hub::waitOnce(std::span<pollfd> fds, net::Deadline deadline, Pump pump)
{
    if (!onUiThread() || !context_) {
        ::poll(fds.data(), fds.size(), net::millisecondsLeft(deadline));
        return;
    }
    // The caller's descriptors come first, then the listening socket, the eventfd and the
    // connections. With one descriptor from the caller, these start at indexes 1, 2 and 3.
    std::vector<pollfd> all(fds.begin(), fds.end());
    const std::size_t own = all.size();
    all.push_back({listenFd_, POLLIN, 0});
    all.push_back({wakeFd_, POLLIN, 0});
    // The copy keeps indexes matched to the poll entries and the connections alive while the steps
    // below add or close some.
    const std::vector<std::shared_ptr<Connection>> connections = connections_;
    for (const std::shared_ptr<Connection> &connection : connections)
        all.push_back({connection->fd, POLLIN, 0});

    const int ready = ::poll(all.data(), all.size(), net::millisecondsLeft(deadline));
    // The caller reads its results from its own span, so they are copied back even after a
    // timeout.
    std::copy_n(all.begin(), own, fds.begin());
    if (ready <= 0)
        return;
    if (all[own].revents)
        acceptConnections();
    if (all[own + 1].revents)
        takeInbox();
    for (std::size_t i = 0; i < connections.size(); ++i) {
        // An earlier step in this loop or a handler may have closed the connection already.
        if (all[own + 2 + i].revents && connections[i]->fd >= 0)
            readConnection(connections[i]);
    }
    if (pump == Pump::SentMessages)
        dispatchSentMessages();
    // The bytes behind these messages have been read, so no notifier would fire for them again; a
    // queued drain handles them later.
    if (!pending_.empty())
        scheduleDrain();
}

} // namespace qm::winmsg
