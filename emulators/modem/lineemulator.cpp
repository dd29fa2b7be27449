/*
 * Serves a pseudo-terminal to the scanner and links it to the flow computers' TCP port on the
 * loopback address, with a chain of stages between. One thread, serve(), waits for scanner bytes,
 * device bytes and wake-ups. Scanner bytes pass through the stages, whose answers wait in a list
 * sorted by due time; device bytes go straight back to the terminal. The mutex guards that list
 * and the record of bytes passed on, but not the stages, so these must be added before startPty().
 */
#include "emulators/modem/lineemulator.h"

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

// Reads errno, so it belongs right after the call that failed.
[[noreturn]] void fail(const char *what) { throw std::system_error(errno, std::generic_category(), what); }

// Carries on after short writes and signals, and drops the rest on other errors, also when the
// descriptor is -1. MSG_NOSIGNAL keeps a closed peer from ending the process with SIGPIPE; it
// exists for sockets only, hence the flag.
void writeAll(int fd, const QByteArray &bytes, bool socket)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const char *data = bytes.constData() + sent;
        const auto size = static_cast<size_t>(bytes.size() - sent);
        const ssize_t n = socket ? ::send(fd, data, size, MSG_NOSIGNAL) : ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += n;
    }
}

int connectToDevice(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("connect");
    }
    // Sends small frames at once instead of letting TCP gather them.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

// DTR of the scanner's port reaches the stages; the carrier comes back from them.
class LineEmulator::Lines final : public serial::ModemLines {
public:
    explicit Lines(LineEmulator &line) : m_line(line) {}
    void setRts(bool on) override { Q_UNUSED(on) }
    // Runs on the thread of the port's user, so answers are queued through answer() and written by
    // serve().
    void setDtr(bool on) override
    {
        for (const auto &stage : m_line.m_stages) {
            if (const std::optional<StageAnswer> answer = stage->dtr(on))
                m_line.answer(*answer);
        }
    }
    std::optional<bool> carrier() const override
    {
        // The first stage that has a carrier to report decides.
        for (const auto &stage : m_line.m_stages) {
            if (const std::optional<bool> carrier = stage->carrier())
                return carrier;
        }
        return std::nullopt;
    }

private:
    // The shared pointer from lines() keeps this object alive but not the emulator, which must
    // outlive the calls made through it.
    LineEmulator &m_line;
};

LineEmulator::LineEmulator(std::uint16_t devicePort)
    : m_devicePort(devicePort), m_lines(std::make_shared<Lines>(*this))
{
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        fail("eventfd");
}

LineEmulator::~LineEmulator()
{
    // The thread polls m_wake, so it has to be joined before that descriptor is closed.
    stop();
    ::close(m_wake);
}

void LineEmulator::addStage(std::shared_ptr<LineStage> stage) { m_stages.push_back(std::move(stage)); }

QString LineEmulator::startPty()
{
    if (m_thread.joinable())
        throw std::logic_error("the line is served already");
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        fail("openpty");
    // The slave side stays open here: the line stays up while the scanner closes
    // and opens its port, and its framing can be read.
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slave, TCSANOW, &settings);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // The connection must stand before the thread starts, because serve() uses the descriptors
    // from its first round.
    m_device = connectToDevice(m_devicePort);
    m_thread = std::thread([this] { serve(); });
    return QFile::decodeName(name);
}

// The flag is set before the wake-up so that the woken thread sees it, and the descriptors are
// closed after the join because the thread still uses them. Closed ones become -1, so a second
// call does nothing.
void LineEmulator::stop()
{
    if (m_thread.joinable()) {
        m_stopping.store(true);
        wake();
        m_thread.join();
    }
    for (int *fd : {&m_master, &m_slave, &m_device}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::shared_ptr<serial::ModemLines> LineEmulator::lines() { return m_lines; }

std::vector<QByteArray> LineEmulator::passedOn() const
{
    const std::lock_guard lock(m_mutex);
    return m_passedOn;
}

void LineEmulator::serve()
{
    for (;;) {
        // Built anew each round because m_device may have become -1, an entry that poll() ignores.
        pollfd fds[] = {{m_wake, POLLIN, 0}, {m_master, POLLIN, 0}, {m_device, POLLIN, 0}};
        if (::poll(fds, 3, pollTimeout()) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            // Reading resets the counter, so several wake-ups merge into one. Unless stopping, the
            // round goes on to sendDue() and a fresh timeout.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_wake, &count, sizeof count);
            if (m_stopping.load())
                return;
        }
        char buffer[4096];
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                fromScanner(QByteArray(buffer, static_cast<qsizetype>(n)));
        }
        // Any event counts, not just POLLIN: a hang-up or error also shows in the read.
        if (fds[2].revents != 0) {
            const ssize_t n = ::read(m_device, buffer, sizeof buffer);
            if (n > 0) {
                writeAll(m_master, QByteArray(buffer, static_cast<qsizetype>(n)), false);
            } else {
                ::close(m_device); // the computers' line is gone; frames get no reply
                m_device = -1;
            }
        }
        sendDue();
    }
}

// Each stage talks commands or passes the bytes on to the next; what passes all
// of them reaches the flow computers.
void LineEmulator::fromScanner(const QByteArray &bytes)
{
    // Read once, so that the stages judge the same bytes by the same framing.
    const LineFraming now = framing();
    for (const auto &stage : m_stages) {
        if (!stage->passing()) {
            answer(stage->command(bytes, now));
            return;
        }
        // The escape is swallowed here: later stages and the flow computers do not see this chunk.
        if (const std::optional<StageAnswer> escaped = stage->escape(bytes)) {
            answer(*escaped);
            return;
        }
        // A stage that cannot carry this framing loses the bytes without an answer.
        if (!stage->passes(now))
            return;
    }
    {
        // Recorded before the write, so once a reply is back its request is already in passedOn().
        const std::lock_guard lock(m_mutex);
        m_passedOn.push_back(bytes);
    }
    writeAll(m_device, bytes, true);
}

void LineEmulator::answer(const StageAnswer &answer)
{
    if (answer.text.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        const Pending pending{std::chrono::steady_clock::now() + answer.delay, answer.text};
        // Goes behind entries due at the same moment, so equal delays keep their order: with 100
        // and 300 waiting, another 100 lands between them.
        const auto later = std::upper_bound(m_pending.begin(), m_pending.end(), pending.due,
                                            [](auto due, const Pending &p) { return due < p.due; });
        m_pending.insert(later, pending);
    }
    // serve() may be asleep without a timeout, or with one longer than this answer's delay.
    wake();
}

void LineEmulator::sendDue()
{
    // Collected under the lock but written after it, since a write to the terminal can block while
    // the scanner is not reading.
    std::vector<QByteArray> due;
    {
        const std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            due.push_back(m_pending.front().bytes);
            m_pending.pop_front();
        }
    }
    for (const QByteArray &bytes : due)
        writeAll(m_master, bytes, false);
}

int LineEmulator::pollTimeout() const
{
    const std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        return -1;
    // Rounded up so that poll() does not return just before the due time and spin: 2.3 ms waits 3.
    // An overdue answer gives 0, as a negative timeout would wait without end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_pending.front().due
                                                                   - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// A pseudo-terminal always keeps 8 data bits without parity: it clears the size
// and parity-enable bits of whatever is set. The odd-parity and parity-check bits
// it keeps tell the scanner's 7O1 from its 8N1.
LineFraming LineEmulator::framing() const
{
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0)
        return LineFraming::Other;
    // 7O1 shows both bits and 8N1 neither; one without the other is Other.
    const bool oddParity = settings.c_cflag & PARODD;
    const bool parityChecked = settings.c_iflag & INPCK;
    if (oddParity && parityChecked)
        return LineFraming::Bits7OddParity;
    if (!oddParity && !parityChecked)
        return LineFraming::Bits8NoParity;
    return LineFraming::Other;
}

void LineEmulator::wake()
{
    // The counter stays readable until serve() reads it, so a wake-up sent before poll() is not
    // lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

} // namespace qm::emulators
