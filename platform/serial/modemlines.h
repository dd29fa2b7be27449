#pragma once

#include <optional>

// The modem control and status lines of a serial port. A pseudo-terminal has
// none: raising a line then does nothing and the carrier is unknown, which is not
// an error. A test's modem emulator can stand in for the lines of a port.
namespace qm::serial {

class ModemLines {
public:
    virtual ~ModemLines() = default;
    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;
    // Data carrier detect; nothing when the device has no such line.
    virtual std::optional<bool> carrier() const = 0;
};

// The lines of a terminal device; a closed port (descriptor −1) has none.
class TerminalLines final : public ModemLines {
public:
    explicit TerminalLines(int fd = -1) : m_fd(fd) {}
    void setDescriptor(int fd) { m_fd = fd; }

    void setRts(bool on) override;
    void setDtr(bool on) override;
    std::optional<bool> carrier() const override;

private:
    int m_fd;
};

} // namespace qm::serial
