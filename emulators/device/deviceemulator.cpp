/*
 * Serves emulated devices on one thread that polls a wake descriptor, a TCP listener if there is
 * one, and the open links. Bytes read from a link pass through that link's own RequestReader; each
 * request it yields is logged, handed to the device with its address, and the answer goes out
 * intact or spoiled by the next planned fault. m_mutex guards the fault queue, the pauses, the
 * request log and the connection count, which callers share with the thread. Links and devices are
 * used without that lock, so devices must be added before a start call, and stop() joins the
 * thread before it closes descriptors.
 */
#include "emulators/device/deviceemulator.h"

#include "common/crc16.h"
#include "platform/tsan/handover.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace qm::emulators {

namespace {

constexpr std::uint8_t kConfigurationBit = 0x20;

// Reads errno, so it must come directly after the failed call, before anything else can overwrite
// it.
[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

constexpr int kWaitOnlyReplies = 10;

// "Wait for my reply": 9 bytes, byte 5 = 0 and byte 6 non-zero.
QByteArray waitReply(const DeviceRequest &request, const QByteArray &reply)
{
    // The body starts at byte 4 of the frame, so three bytes here plus six of framing give the
    // nine. The configuration bit is copied from the real reply, so both replies agree on it.
    const char body[] = {static_cast<char>(request.run() | (reply.at(4) & kConfigurationBit)), 0, 1};
    return replyFrame(replyStart(request.start()), request.address(), request.function(),
                      QByteArray(body, sizeof body));
}

// The frame with a CRC that fits its changed bytes.
QByteArray resealed(QByteArray frame)
{
    // Drops the two old CRC bytes first; otherwise the new CRC would be computed over them as
    // well.
    frame.chop(2);
    AppendCrc16(frame);
    return frame;
}

} // namespace

// One open link. An fd of -1 marks a link already closed but not yet erased from m_peers. The
// reader belongs to the link, so half a frame from one connection never mixes with bytes of
// another.
struct DeviceEmulator::Peer {
    int fd = -1;
    bool socket = false;
    RequestReader reader;
};

std::optional<Fault> faultFromName(const QString &name)
{
    static const struct {
        const char *name;
        Fault fault;
    } kNames[] = {
        {"answer", Fault::None},             {"silence", Fault::Silence},         {"noise", Fault::NoiseBefore},     {"pieces", Fault::InPieces},
        {"bytes", Fault::ByteByByte},        {"crc", Fault::CrcError},          {"function", Fault::WrongFunction},
        {"address", Fault::WrongAddress},    {"run", Fault::WrongRun},          {"truncated", Fault::Truncated},
        {"wait", Fault::WaitFirst},          {"waitonly", Fault::WaitOnly},     {"close", Fault::CloseConnection},
    };
    // The comparison is exact, so "Crc" finds nothing and yields nullopt.
    for (const auto &entry : kNames) {
        if (name == QLatin1String(entry.name))
            return entry.fault;
    }
    return std::nullopt;
}

DeviceEmulator::DeviceEmulator()
{
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        fail("eventfd");
}

DeviceEmulator::~DeviceEmulator()
{
    stop();
    ::close(m_wake);
}

void DeviceEmulator::addDevice(std::shared_ptr<DeviceModel> device) { m_devices.push_back(std::move(device)); }

QString DeviceEmulator::startPty()
{
    if (m_thread.joinable())
        throw std::logic_error("the line is served already");
    int master = -1;
    char name[256] = {};
    if (::openpty(&master, &m_ptySlave, name, nullptr, nullptr) != 0)
        fail("openpty");
    // Raw from the start; the emulator keeps the slave side open so that the line
    // stays up while the scanner closes and opens its port.
    termios settings{};
    ::tcgetattr(m_ptySlave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_ptySlave, TCSANOW, &settings);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_ptySlave, F_SETFD, FD_CLOEXEC);
    // `socket` stays false here, which makes send() use write(): a pseudo-terminal master is no
    // socket.
    auto peer = std::make_unique<Peer>();
    peer->fd = master;
    m_peers.push_back(std::move(peer));
    // Started last, once the descriptors and the first link are in place, because serve() reads
    // them without a lock.
    m_thread = std::thread([this] { serve(); });
    return QFile::decodeName(name);
}

std::uint16_t DeviceEmulator::startTcp(std::uint16_t port)
{
    if (m_thread.joinable())
        throw std::logic_error("the line is served already");
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        fail("socket");
    // Lets the port be bound again while connections of an earlier listener still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail("bind");
    if (::listen(m_listener, 8) != 0)
        fail("listen");
    // Reads the address back, since with port 0 the system picks the port during bind and only the
    // socket knows it.
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_thread = std::thread([this] { serve(); });
    return ntohs(address.sin_port);
}

void DeviceEmulator::stop()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // Makes m_wake readable, which ends the endless poll in serve(). The thread sees it only
        // between rounds, so a reply under way, with its pauses, is finished before join()
        // returns.
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (const auto &peer : m_peers)
        ::close(peer->fd);
    m_peers.clear();
    for (int *fd : {&m_listener, &m_ptySlave}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void DeviceEmulator::injectFault(Fault fault, int replies)
{
    const std::lock_guard lock(m_mutex);
    m_faults.push_back({fault, replies});
}

void DeviceEmulator::clearFaults()
{
    const std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void DeviceEmulator::setReplyDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard lock(m_mutex);
    m_replyDelay = delay;
}

void DeviceEmulator::setPieceGap(std::chrono::milliseconds gap)
{
    const std::lock_guard lock(m_mutex);
    m_pieceGap = gap;
}

void DeviceEmulator::setWaitGap(std::chrono::milliseconds gap)
{
    const std::lock_guard lock(m_mutex);
    m_waitGap = gap;
}

// The reader lets its copy go on its own thread: sharing nothing with the list, it
// leaves the list this thread grows to this thread alone.
QList<QByteArray> DeviceEmulator::requests() const
{
    const std::lock_guard lock(m_mutex);
    return tsan::unshared(m_requests);
}

int DeviceEmulator::connections() const
{
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

void DeviceEmulator::serve()
{
    for (;;) {
        // The list is rebuilt each round in a fixed order: wake, listener if any, then links. With
        // a listener the first link is at index 2, on a pseudo-terminal at index 1.
        std::vector<pollfd> fds{{m_wake, POLLIN, 0}};
        if (m_listener >= 0)
            fds.push_back({m_listener, POLLIN, 0});
        const std::size_t firstPeer = fds.size();
        for (const auto &peer : m_peers)
            fds.push_back({peer->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked ahead of the links, so a stop wins over requests that are waiting in the same
        // round.
        if (fds[0].revents & POLLIN)
            return;
        if (m_listener >= 0 && (fds[1].revents & POLLIN)) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                auto peer = std::make_unique<Peer>();
                peer->fd = fd;
                peer->socket = true;
                // Appended behind the links already polled, so the index mapping below still
                // holds; the new link is first polled in the next round.
                m_peers.push_back(std::move(peer));
                const std::lock_guard lock(m_mutex);
                ++m_connections;
            }
        }
        for (std::size_t i = firstPeer; i < fds.size(); ++i) {
            // A hang-up or an error also sets revents, without POLLIN. The read below then reports
            // it and the link is closed.
            if (fds[i].revents == 0)
                continue;
            Peer &peer = *m_peers[i - firstPeer];
            char buffer[4096];
            const ssize_t n = ::read(peer.fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(peer.fd);
                peer.fd = -1;
                continue;
            }
            for (const DeviceRequest &request : peer.reader.feed(QByteArray(buffer, static_cast<qsizetype>(n)))) {
                // One read may yield several requests, and a CloseConnection fault on the first
                // closes the link. The rest are then dropped, neither answered nor logged.
                if (peer.fd >= 0)
                    handle(peer, request);
            }
        }
        // Erased only after the loop: removing a link earlier would shift m_peers against fds.
        std::erase_if(m_peers, [](const auto &peer) { return peer->fd < 0; });
    }
}

void DeviceEmulator::handle(Peer &peer, const DeviceRequest &request)
{
    // Logged before the device is looked up, so requests to unknown addresses are in the log too.
    // The pauses are copied at the same time, and a later change affects the next request.
    const auto [delay, waitGap] = recordRequest(request.frame);
    DeviceModel *device = deviceAt(request.address());
    if (device == nullptr)
        return;
    const std::optional<QByteArray> answer = device->answer(request);
    if (!answer)
        return;
    QByteArray reply = *answer;
    // Taken only once there is an answer, so a request that gets no reply anyway uses up no
    // planned fault. The delay follows outside the lock, leaving callers free to queue faults
    // meanwhile.
    const std::optional<Fault> fault = takeFault();
    std::this_thread::sleep_for(delay);
    if (!fault || *fault == Fault::None) {
        send(peer, reply);
        return;
    }
    switch (*fault) {
    case Fault::None:
        return;
    case Fault::Silence:
        return;
    case Fault::NoiseBefore: {
        // A lone reply start, not followed by the address, among the stray bytes.
        const char noise[] = {0x00, static_cast<char>(0xFF), reply.at(0), static_cast<char>(request.address() + 1),
                              0x13};
        send(peer, QByteArray(noise, sizeof noise) + reply);
        return;
    }
    case Fault::InPieces:
        sendInPieces(peer, reply, 3);
        return;
    case Fault::ByteByByte:
        sendInPieces(peer, reply, static_cast<int>(reply.size()));
        return;
    case Fault::CrcError:
        // Flipping all bits of the last byte guarantees a mismatch, whatever the CRC was.
        reply[reply.size() - 1] = static_cast<char>(reply.at(reply.size() - 1) ^ 0xFF);
        send(peer, reply);
        return;
    case Fault::WrongFunction:
        // Flips the lowest bit: a reply to function 14 carries 0x8E and leaves as 0x8F. The CRC is
        // made to fit again, so only the function check can reject the frame.
        reply[3] = static_cast<char>(reply.at(3) ^ 0x01);
        send(peer, resealed(reply));
        return;
    case Fault::WrongAddress:
        reply[1] = static_cast<char>(request.address() + 1);
        send(peer, resealed(reply));
        return;
    case Fault::WrongRun:
        // Only the low four bits change, and run 15 becomes 0. The flags in the high bits stay as
        // the device set them.
        reply[4] = static_cast<char>((reply.at(4) & 0xF0) | ((request.run() + 1) & 0x0F));
        send(peer, resealed(reply));
        return;
    case Fault::Truncated:
        // The length byte still announces the full frame, so the receiver is left waiting for two
        // bytes.
        send(peer, reply.left(reply.size() - 2));
        return;
    case Fault::WaitFirst:
        send(peer, waitReply(request, reply));
        std::this_thread::sleep_for(waitGap);
        send(peer, reply);
        return;
    case Fault::WaitOnly:
        // Ten replies with nine gaps between them; the real reply is never sent.
        for (int i = 0; i < kWaitOnlyReplies; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(waitGap);
            send(peer, waitReply(request, reply));
        }
        return;
    case Fault::CloseConnection:
        ::close(peer.fd);
        // Tells serve() to skip the remaining requests and to erase the link.
        peer.fd = -1;
        return;
    }
}

std::pair<std::chrono::milliseconds, std::chrono::milliseconds> DeviceEmulator::recordRequest(const QByteArray &frame)
{
    const std::lock_guard lock(m_mutex);
    m_requests.append(frame);
    return {m_replyDelay, m_waitGap};
}

std::optional<Fault> DeviceEmulator::takeFault()
{
    const std::lock_guard lock(m_mutex);
    if (m_faults.empty())
        return std::nullopt;
    PlannedFault &next = m_faults.front();
    const Fault fault = next.fault;
    // A count of 2 drops to 1 on the first reply, and on the second to 0, which removes the entry.
    // A negative count never runs down, so faults queued behind it wait until clearFaults().
    if (next.replies > 0 && --next.replies == 0)
        m_faults.pop_front();
    return fault;
}

void DeviceEmulator::send(Peer &peer, const QByteArray &bytes)
{
    // A write may take only part of the bytes, so the loop goes on from `sent`. Errors other than
    // an interrupted call end it silently; a dead link is noticed by the next read in serve().
    qsizetype sent = 0;
    while (sent < bytes.size() && peer.fd >= 0) {
        const char *data = bytes.constData() + sent;
        const auto size = static_cast<size_t>(bytes.size() - sent);
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = peer.socket ? ::send(peer.fd, data, size, MSG_NOSIGNAL) : ::write(peer.fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += n;
    }
}

void DeviceEmulator::sendInPieces(Peer &peer, const QByteArray &reply, int pieces)
{
    // Copied under the lock, which is released before the sleeps so that callers are not held up.
    std::chrono::milliseconds gap{0};
    {
        const std::lock_guard lock(m_mutex);
        gap = m_pieceGap;
    }
    const qsizetype size = reply.size();
    for (int i = 0; i < pieces; ++i) {
        // Cuts by proportion, so the pieces join without gap or overlap: 16 bytes in three give
        // 0–5, 5–10 and 10–16. With as many pieces as bytes, each holds one.
        const qsizetype from = size * i / pieces;
        const qsizetype to = size * (i + 1) / pieces;
        if (i > 0)
            std::this_thread::sleep_for(gap);
        send(peer, reply.mid(from, to - from));
    }
}

DeviceModel *DeviceEmulator::deviceAt(int address) const
{
    // If two devices share an address, the one added first answers.
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [address](const auto &device) { return device->identity().address == address; });
    return found == m_devices.end() ? nullptr : found->get();
}

} // namespace qm::emulators
