#pragma once

#include "platform/serial/modemlines.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

// A serial port for a worker thread: blocking reads and writes with the read
// time-outs of the platform the complex came from, every wait woken at once by a
// stop descriptor (readable while a stop is requested).
//
//   SerialPort port;
//   if (!port.open("/dev/ttyS2", stop.descriptor())) ... port.lastError()
//   port.setState({9600, Framing::Bits8NoParity});
//   port.setTimeouts({.interval = 50ms, .totalConstant = 3000ms});
//   port.purge();
//   port.write(frame, n);
//   IoResult got = port.read(reply, 1);
namespace qm::serial {

enum class Framing {
    Bits8NoParity, // 8N1
    Bits7OddParity // 7O1, parity checked
};

struct PortState {
    int baud = 9600; // any rate the device takes, not only the standard ones
    Framing framing = Framing::Bits8NoParity;
};

// Read time-outs as the original platform defines them; zero means "not used".
// A read of n bytes ends when n bytes came, when `interval` passed between two
// bytes (counted from the first byte on), or when totalMultiplier × n +
// totalConstant passed since the read began. With no time-out at all a read waits
// for its n bytes.
struct ReadTimeouts {
    std::chrono::milliseconds interval{0};
    std::chrono::milliseconds totalMultiplier{0};
    std::chrono::milliseconds totalConstant{0};
};

struct IoResult {
    enum class Status {
        Done,    // count bytes moved; a read may end with fewer (or none) on a time-out
        Stopped, // the stop descriptor became readable
        Failed   // the call failed; error holds errno
    };
    Status status = Status::Done;
    std::size_t count = 0;
    int error = 0;

    bool done() const { return status == Status::Done; }
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(SerialPort &&other) noexcept;
    SerialPort &operator=(SerialPort &&other) noexcept;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens an existing device for reading and writing, for this process alone (no
    // other program or channel opens it while it is open here). `stopDescriptor`
    // (or −1) wakes every wait of the port. False with lastError() on failure.
    bool open(const QString &device, int stopDescriptor = -1);
    bool isOpen() const { return m_fd >= 0; }
    void close();
    int lastError() const { return m_lastError; }

    // Raw mode, the rate and framing, no flow control, DTR raised.
    bool setState(const PortState &state);
    bool setTimeouts(const ReadTimeouts &timeouts);

    // Discards what was received and not read, and what was written and not sent.
    void purge();

    // Writes every byte (no write time-out); a stop ends the wait for room.
    IoResult write(const std::uint8_t *data, std::size_t size);
    // Reads up to `size` bytes by the read time-outs.
    IoResult read(std::uint8_t *data, std::size_t size);
    // Waits until every byte written has left the port.
    bool drain();

    // RTS, DTR and DCD of the device, or of what stands in for them.
    ModemLines &lines() { return m_standIn ? *m_standIn : m_terminal; }
    // Lines that stand in for the device's own (a test's modem emulator); none
    // gives the device's lines back.
    void setModemLines(std::shared_ptr<ModemLines> lines) { m_standIn = std::move(lines); }

    int descriptor() const { return m_fd; }

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    Wait waitFor(short events, std::chrono::steady_clock::time_point deadline, bool hasDeadline);

    int m_fd = -1;
    int m_stopFd = -1;
    int m_lastError = 0;
    ReadTimeouts m_timeouts;
    TerminalLines m_terminal;
    std::shared_ptr<ModemLines> m_standIn;
};

} // namespace qm::serial
