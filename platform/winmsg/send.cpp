#include "platform/winmsg/hub.h"
#include "platform/winmsg/localsocket.h"
#include "platform/winmsg/log.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include <unistd.h>

namespace qm::winmsg {

namespace {

// How long a post may wait for room while the receiver is behind with its reading.
constexpr std::chrono::seconds kPostWriteLimit{1};

// A connection from this thread to another program. A thread sends one message
// at a time, but a UI thread may send again from a handler that it runs while it
// waits, so several sends can wait on one link at once.
struct Link {
    int fd = -1;
    FrameReader reader;
    std::uint32_t lastSerial = 0;
    std::set<std::uint32_t> waiting;
    std::map<std::uint32_t, Frame> replies; // answers taken in by another send's wait

    ~Link() { close(); }
    bool open() const { return fd >= 0; }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// The links of one thread, by window and by program.
class Links {
  public:
    // The link to the program that owns the window; null when the window is gone.
    // `reused` tells whether the link was opened before this call.
    std::shared_ptr<Link> to(Hwnd hwnd, bool &reused)
    {
        const auto known = byWindow_.find(hwnd);
        if (known != byWindow_.end() && known->second->open()) {
            reused = true;
            return known->second;
        }
        byWindow_.erase(hwnd);
        const std::optional<registry::Record> record = registry::read(hwnd);
        if (!record)
            return nullptr;
        std::shared_ptr<Link> &link = byProcess_[record->owner];
        reused = link && link->open();
        if (!reused)
            link = open(record->owner);
        if (!link) {
            byProcess_.erase(record->owner);
            return nullptr;
        }
        byWindow_.emplace(hwnd, link);
        return link;
    }

  private:
    static std::shared_ptr<Link> open(const registry::ProcessKey &owner)
    {
        const QString folder = registry::folder();
        if (folder.isEmpty())
            return nullptr;
        const int fd = net::connectTo(registry::socketPath(folder, owner));
        if (fd < 0)
            return nullptr;
        const std::optional<net::PeerCredentials> peer = net::peerCredentials(fd);
        if (!peer || !net::isSameUser(*peer) || peer->pid != owner.pid) {
            qCWarning(lcWinmsg) << "the socket of process" << owner.pid << "is held by someone else";
            ::close(fd);
            return nullptr;
        }
        auto link = std::make_shared<Link>();
        link->fd = fd;
        return link;
    }

    std::unordered_map<Hwnd, std::shared_ptr<Link>> byWindow_;
    std::map<registry::ProcessKey, std::shared_ptr<Link>> byProcess_;
};

thread_local Links links;

enum class Written { Whole, Closed, TimedOut };

// Writes the rest of a frame. While the UI thread waits for room it takes in what
// others send to it, without handling it, so that two programs writing big frames
// to each other are not stuck; nothing else may write on the link meanwhile.
Written finishWrite(Link &link, const QByteArray &bytes, std::size_t &written, net::Deadline deadline)
{
    for (;;) {
        if (net::writeSome(link.fd, bytes, written) == net::Io::Closed)
            return Written::Closed;
        if (written == std::size_t(bytes.size()))
            return Written::Whole;
        if (net::Clock::now() >= deadline)
            return Written::TimedOut;
        pollfd entry{link.fd, POLLOUT, 0};
        Hub::instance().waitOnce({&entry, 1}, deadline, Pump::QueueOnly);
    }
}

void receive(Link &link)
{
    const net::Io io = net::readSome(link.fd, link.reader);
    while (std::optional<Frame> frame = link.reader.next()) {
        // Anything else is a late answer to a send that gave up.
        if (frame->kind == FrameKind::Reply && link.waiting.contains(frame->serial))
            link.replies.emplace(frame->serial, std::move(*frame));
    }
    if (link.reader.broken())
        qCWarning(lcWinmsg) << "a broken frame in an answer; dropping the connection";
    if (io == net::Io::Closed || link.reader.broken())
        link.close();
}

SendResult awaitReply(Link &link, std::uint32_t serial, net::Deadline deadline)
{
    for (;;) {
        if (auto reply = link.replies.extract(serial)) {
            if (reply.mapped().status == ReplyStatus::NoWindow)
                return {SendStatus::WindowGone, 0};
            return {SendStatus::Answered, reply.mapped().result};
        }
        if (!link.open())
            return {SendStatus::WindowGone, 0};
        if (net::Clock::now() >= deadline)
            return {SendStatus::DeadlinePassed, 0};
        pollfd entry{link.fd, POLLIN, 0};
        Hub::instance().waitOnce({&entry, 1}, deadline, Pump::SentMessages);
        // A handler run meanwhile may have used, or closed, this link.
        if (entry.revents && link.open())
            receive(link);
    }
}

SendResult sendToOther(Frame frame, net::Deadline deadline)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = false;
        const std::shared_ptr<Link> link = links.to(frame.hwnd, reused);
        if (!link)
            return {SendStatus::WindowGone, 0};
        frame.serial = ++link->lastSerial;
        const QByteArray bytes = encodeFrame(frame);
        std::size_t written = 0;
        switch (finishWrite(*link, bytes, written, deadline)) {
        case Written::Whole:
            break;
        case Written::Closed:
            link->close();
            // The program closed a link we had kept; it never saw this frame.
            if (reused && written == 0)
                continue;
            return {SendStatus::WindowGone, 0};
        case Written::TimedOut:
            // A frame cut short would garble whatever follows on this link.
            if (written != 0)
                link->close();
            return {SendStatus::DeadlinePassed, 0};
        }
        link->waiting.insert(frame.serial);
        const SendResult result = awaitReply(*link, frame.serial, deadline);
        link->waiting.erase(frame.serial);
        return result;
    }
    return {SendStatus::WindowGone, 0};
}

bool postToOther(const Frame &frame)
{
    const QByteArray bytes = encodeFrame(frame);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = false;
        const std::shared_ptr<Link> link = links.to(frame.hwnd, reused);
        if (!link)
            return false;
        std::size_t written = 0;
        switch (finishWrite(*link, bytes, written, net::Clock::now() + kPostWriteLimit)) {
        case Written::Whole:
            return true;
        case Written::Closed:
            link->close();
            if (reused && written == 0)
                continue;
            return false;
        case Written::TimedOut:
            qCWarning(lcWinmsg) << "window" << frame.hwnd << "takes no more messages";
            if (written != 0)
                link->close();
            return false;
        }
    }
    return false;
}

SendResult send(Frame frame, std::chrono::milliseconds timeout)
{
    const net::Deadline deadline = net::Clock::now() + timeout;
    const Hwnd hwnd = frame.hwnd;
    const std::uint32_t msg = frame.msg;
    Hub &hub = Hub::instance();
    const SendResult result = hub.owns(hwnd) ? hub.sendToOwn(messageOf(frame, ::getpid()), deadline)
                                             : sendToOther(std::move(frame), deadline);
    if (result.status == SendStatus::DeadlinePassed)
        qCWarning(lcWinmsg).nospace() << "no answer from window 0x" << Qt::hex << hwnd << " to message 0x" << msg
                                      << " within " << Qt::dec << timeout.count() << " ms";
    return result;
}

} // namespace

SendResult SendMessage(Hwnd hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam,
                       std::chrono::milliseconds timeout)
{
    Frame frame;
    frame.kind = FrameKind::Send;
    frame.hwnd = hwnd;
    frame.msg = msg;
    frame.wParam = wParam;
    frame.lParam = lParam;
    return send(std::move(frame), timeout);
}

SendResult SendCopyData(Hwnd hwnd, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data,
                        std::chrono::milliseconds timeout)
{
    if (std::size_t(data.size()) > kMaxCopyDataBytes) {
        qCCritical(lcWinmsg) << "WM_COPYDATA of" << data.size() << "bytes is too big";
        return {SendStatus::WindowGone, 0};
    }
    Frame frame;
    frame.kind = FrameKind::Send;
    frame.hwnd = hwnd;
    frame.msg = WM_COPYDATA;
    frame.wParam = wParam;
    frame.dwData = dwData;
    frame.data = data;
    return send(std::move(frame), timeout);
}

bool PostMessage(Hwnd hwnd, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam)
{
    Frame frame;
    frame.kind = FrameKind::Post;
    frame.hwnd = hwnd;
    frame.msg = msg;
    frame.wParam = wParam;
    frame.lParam = lParam;
    Hub &hub = Hub::instance();
    return hub.owns(hwnd) ? hub.postToOwn(messageOf(frame, ::getpid())) : postToOther(frame);
}

bool ReplyMessage(std::int32_t result)
{
    Hub &hub = Hub::instance();
    return hub.onUiThread() && hub.reply(result);
}

bool ShowWindow(Hwnd hwnd, ShowCommand command)
{
    return PostMessage(hwnd, WM_SHOWWINDOW, std::uint32_t(command), 0);
}

} // namespace qm::winmsg
