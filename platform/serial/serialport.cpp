/*
 * Implements a serial port on a non-blocking terminal descriptor. Reads and writes first try the
 * call itself and, when nothing can move, go to waitFor(), which polls the port together with the
 * stop descriptor. Opening locks the device and resets the time-outs, so the line state and
 * time-outs are to be set after open(). Failures of the set-up calls are left in m_lastError,
 * while read() and write() report theirs in the IoResult.
 */
#include "platform/serial/serialport.h"

#include "platform/serial/baudrate.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace qm::serial {

namespace {

using Clock = std::chrono::steady_clock;

void configureRaw(termios &settings, Framing framing)
{
    cfmakeraw(&settings);
    // CLOCAL makes the driver ignore the modem status lines, so a missing carrier does not matter;
    // CREAD enables the receiver.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    if (framing == Framing::Bits7OddParity) {
        settings.c_cflag |= CS7 | PARENB | PARODD;
        settings.c_iflag |= INPCK;
    } else {
        settings.c_cflag |= CS8;
    }
    // Reads never block in the driver: poll() does the waiting.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}

// Rounds up, so that 0.4 ms left becomes a wait of 1 ms rather than a busy loop of zero waits. A
// deadline already past gives 0, and the upper limit keeps the value within an int.
int toMilliseconds(Clock::duration duration)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

} // namespace

// A device without the lines (a pseudo-terminal) refuses the calls; that is how
// it is, not a fault.
void TerminalLines::setRts(bool on)
{
    int line = TIOCM_RTS;
    ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

void TerminalLines::setDtr(bool on)
{
    int line = TIOCM_DTR;
    ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

std::optional<bool> TerminalLines::carrier() const
{
    int status = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &status) != 0)
        return std::nullopt;
    return (status & TIOCM_CAR) != 0;
}

SerialPort::~SerialPort() { close(); }

// m_terminal is built from m_fd, which works because m_fd is declared, and so initialised, first.
// The source is left closed with descriptor −1, so its destructor does not close the device.
SerialPort::SerialPort(SerialPort &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stopFd(other.m_stopFd), m_lastError(other.m_lastError),
      m_timeouts(other.m_timeouts), m_terminal(m_fd), m_standIn(std::move(other.m_standIn))
{
    other.m_terminal.setDescriptor(-1);
}

SerialPort &SerialPort::operator=(SerialPort &&other) noexcept
{
    if (this != &other) {
        // The device held so far has to be released before its descriptor is overwritten.
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_stopFd = other.m_stopFd;
        m_lastError = other.m_lastError;
        m_timeouts = other.m_timeouts;
        m_terminal.setDescriptor(m_fd);
        other.m_terminal.setDescriptor(-1);
        m_standIn = std::move(other.m_standIn);
    }
    return *this;
}

bool SerialPort::open(const QString &device, int stopDescriptor)
{
    close();
    // O_NONBLOCK keeps the open from waiting for a carrier and lets later reads and writes return
    // at once; O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    if (!::isatty(fd)) {
        m_lastError = ENOTTY;
        ::close(fd);
        return false;
    }
    // Not shared: the lock keeps out other programs and channels, also those that
    // run as root, whom the terminal's exclusive mode does not stop.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as EBUSY, the same error that exclusive mode gives.
        m_lastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    // The members are set only when each check has passed, so a failed open leaves the port
    // closed.
    m_fd = fd;
    m_stopFd = stopDescriptor;
    m_timeouts = {};
    m_terminal.setDescriptor(fd);
    m_lastError = 0;
    return true;
}

// May be called repeatedly. The stop descriptor belongs to the caller and stays open.
void SerialPort::close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_terminal.setDescriptor(-1);
}

bool SerialPort::setState(const PortState &state)
{
    termios settings{};
    if (m_fd < 0 || ::tcgetattr(m_fd, &settings) != 0 || state.baud <= 0) {
        m_lastError = m_fd < 0 ? EBADF : (state.baud <= 0 ? EINVAL : errno);
        return false;
    }
    configureRaw(settings, state.framing);
    // The rate comes last: tcsetattr() writes back the old rate held in `settings`, and
    // setBaudRate() then changes just the rate in what the terminal holds.
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0 || !detail::setBaudRate(m_fd, state.baud)) {
        m_lastError = errno;
        return false;
    }
    lines().setDtr(true);
    return true;
}

bool SerialPort::setTimeouts(const ReadTimeouts &timeouts)
{
    if (m_fd < 0) {
        m_lastError = EBADF;
        return false;
    }
    m_timeouts = timeouts;
    return true;
}

void SerialPort::purge()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

// On a stop or a failure, count still tells how many bytes the driver had accepted.
IoResult SerialPort::write(const std::uint8_t *data, std::size_t size)
{
    IoResult result;
    while (result.count < size) {
        const ssize_t n = ::write(m_fd, data + result.count, size - result.count);
        if (n > 0) {
            result.count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            result.status = IoResult::Status::Failed;
            result.error = errno;
            return result;
        }
        const Wait wait = waitFor(POLLOUT, {}, false);
        if (wait == Wait::Stopped) {
            result.status = IoResult::Status::Stopped;
            return result;
        }
        if (wait == Wait::Failed) {
            result.status = IoResult::Status::Failed;
            result.error = m_lastError;
            return result;
        }
    }
    return result;
}

IoResult SerialPort::read(std::uint8_t *data, std::size_t size)
{
    IoResult result;
    if (m_fd < 0) {
        result.status = IoResult::Status::Failed;
        result.error = EBADF;
        return result;
    }
    const Clock::time_point start = Clock::now();
    // For 10 bytes with a multiplier of 5 ms and a constant of 50 ms, the whole read may take 10 ×
    // 5 + 50 = 100 ms.
    const auto total = m_timeouts.totalMultiplier * static_cast<long long>(size) + m_timeouts.totalConstant;
    const bool hasTotal = total.count() > 0;
    const bool hasInterval = m_timeouts.interval.count() > 0;
    const Clock::time_point totalDeadline = start + total;
    Clock::time_point lastArrival = start;
    while (result.count < size) {
        // A result of 0 is not taken as the end of the data: with VMIN and VTIME at 0 it can
        // simply mean that nothing has arrived, so it goes on to the wait below.
        const ssize_t n = ::read(m_fd, data + result.count, size - result.count);
        if (n > 0) {
            result.count += static_cast<std::size_t>(n);
            lastArrival = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            result.status = IoResult::Status::Failed;
            result.error = errno;
            return result;
        }
        // The interval counts only once a byte came.
        const bool intervalRuns = hasInterval && result.count > 0;
        // The maximum stands for "no deadline", so that std::min() picks the interval's deadline
        // when that is the only one.
        Clock::time_point deadline = hasTotal ? totalDeadline : Clock::time_point::max();
        if (intervalRuns)
            deadline = std::min(deadline, lastArrival + m_timeouts.interval);
        const bool timed = hasTotal || intervalRuns;
        // Checked after the attempt to read, so bytes already waiting are taken even when the
        // deadline has passed.
        if (timed && Clock::now() >= deadline)
            return result;
        const Wait wait = waitFor(POLLIN, deadline, timed);
        if (wait == Wait::TimedOut)
            return result;
        if (wait == Wait::Stopped) {
            result.status = IoResult::Status::Stopped;
            return result;
        }
        if (wait == Wait::Failed) {
            result.status = IoResult::Status::Failed;
            result.error = m_lastError;
            return result;
        }
    }
    return result;
}

bool SerialPort::drain()
{
    if (m_fd < 0 || ::tcdrain(m_fd) != 0) {
        m_lastError = m_fd < 0 ? EBADF : errno;
        return false;
    }
    return true;
}

// Waits until the port is ready for `events`, the stop descriptor is readable, the deadline passes
// or the port fails. Without hasDeadline, the deadline is ignored and the wait is unlimited.
SerialPort::Wait SerialPort::waitFor(short events, Clock::time_point deadline, bool hasDeadline)
{
    for (;;) {
        pollfd fds[2] = {{m_fd, events, 0}, {m_stopFd, POLLIN, 0}};
        const nfds_t count = m_stopFd >= 0 ? 2 : 1;
        // Worked out anew in each round, so an interrupting signal does not lengthen the wait.
        const int timeout = hasDeadline ? toMilliseconds(deadline - Clock::now()) : -1;
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            m_lastError = errno;
            return Wait::Failed;
        }
        // Looked at first, so a stop wins over data that is ready at the same moment.
        if (count == 2 && (fds[1].revents & POLLIN))
            return Wait::Stopped;
        // The line hung up: what it held was read before this wait.
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_lastError = EIO;
            return Wait::Failed;
        }
        if (fds[0].revents & events)
            return Wait::Ready;
        if (ready == 0 || (hasDeadline && Clock::now() >= deadline))
            return Wait::TimedOut;
    }
}

} // namespace qm::serial
