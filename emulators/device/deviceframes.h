#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The emulator's own reading of request frames and making of reply frames. It
// knows the wire format from the protocol, not from the scanner's builders, so
// that a fault of a builder shows in the tests.
namespace qm::emulators {

struct DeviceRequest {
    QByteArray frame; // start byte … CRC

    std::uint8_t byte(int offset) const { return static_cast<std::uint8_t>(frame.at(offset)); }
    std::uint8_t start() const { return byte(0); }
    std::uint8_t address() const { return byte(1); }
    int function() const { return byte(3); }
    // The run of a flow-computer request, for the functions that carry it.
    int run() const { return frame.size() > 6 ? byte(4) & 0x0F : 0; }
};

// Takes the bytes a link delivers and hands out the whole frames with a good CRC;
// preamble bytes, noise and broken frames are passed over.
class RequestReader {
public:
    QList<DeviceRequest> feed(const QByteArray &bytes);
    void clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};

// The reply start byte to a request start byte: 0xAA → 0x55, 0xBB → 0x66, 0xCC → 0x33.
std::uint8_t replyStart(std::uint8_t requestStart);

// start, address, L, function + 0x80, `body` (from byte 4 on), CRC-16 low byte first.
QByteArray replyFrame(std::uint8_t start, std::uint8_t address, int function, const QByteArray &body);

} // namespace qm::emulators
