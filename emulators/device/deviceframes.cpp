/*
 * Cuts requests out of a byte stream and builds the frames that answer them. feed() keeps an
 * unfinished tail in m_pending, so a frame may arrive spread over several calls, and one call may
 * yield several requests.
 */
#include "emulators/device/deviceframes.h"

#include "common/crc16.h"

namespace qm::emulators {

namespace {

constexpr int kShortestFrame = 6;

bool isRequestStart(char byte)
{
    const auto value = static_cast<std::uint8_t>(byte);
    return value == 0xAA || value == 0xBB || value == 0xCC;
}

} // namespace

QList<DeviceRequest> RequestReader::feed(const QByteArray &bytes)
{
    m_pending.append(bytes);
    QList<DeviceRequest> requests;
    for (;;) {
        qsizetype start = 0;
        while (start < m_pending.size() && !isRequestStart(m_pending.at(start)))
            ++start;
        m_pending.remove(0, start);
        if (m_pending.size() < 3)
            return requests;
        const int length = static_cast<std::uint8_t>(m_pending.at(2));
        if (length < kShortestFrame) {
            // Only the supposed start byte is dropped, here and after a bad CRC, because a real
            // frame may begin among the bytes behind it.
            m_pending.remove(0, 1);
            continue;
        }
        if (m_pending.size() < length)
            return requests;
        const QByteArray frame = m_pending.left(length);
        if (!HasValidCrc16(frame)) {
            m_pending.remove(0, 1);
            continue;
        }
        requests.append(DeviceRequest{frame});
        m_pending.remove(0, length);
    }
}

std::uint8_t replyStart(std::uint8_t requestStart)
{
    switch (requestStart) {
    case 0xAA:
        return 0x55;
    case 0xBB:
        return 0x66;
    default:
        return 0x33;
    }
}

QByteArray replyFrame(std::uint8_t start, std::uint8_t address, int function, const QByteArray &body)
{
    QByteArray frame;
    frame.append(static_cast<char>(start));
    frame.append(static_cast<char>(address));
    // Counts the whole frame: four bytes ahead of the body and two of CRC, so a three-byte body
    // gives 9.
    frame.append(static_cast<char>(body.size() + 6));
    frame.append(static_cast<char>((function + 0x80) & 0xFF));
    frame.append(body);
    AppendCrc16(frame);
    return frame;
}

} // namespace qm::emulators
