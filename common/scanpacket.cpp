/*
 * Packs a packet key into 32 bits and sends it ahead of the records as four bytes, which decode
 * takes off again.
 */
#include "common/scanpacket.h"

#include "common/messages.h"

#include <QtEndian>

namespace qm {

PacketKey PacketKey::unpack(std::uint32_t word)
{
    return {static_cast<char>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word >> 16)};
}

// Values wider than their fields lose their high bits: number 65537 packs as 1.
std::uint32_t PacketKey::pack() const
{
    return static_cast<std::uint8_t>(letter) | (static_cast<std::uint32_t>(run) & 0xFF) << 8 |
           (static_cast<std::uint32_t>(number) & 0xFFFF) << 16;
}

namespace BufferedScanPacket {

std::optional<QByteArray> encode(const PacketKey &key, QByteArrayView records)
{
    // Leaves 269 - 4 = 265 bytes for the records.
    if (records.size() > kMaxBytes - kKeyBytes)
        return std::nullopt;
    // The key fills all four bytes at once, so they need no clearing.
    QByteArray data(kKeyBytes, Qt::Uninitialized);
    qToLittleEndian(key.pack(), data.data());
    data.append(records);
    return data;
}

std::optional<ScanPacket> decode(std::uint32_t wParam, std::uint32_t dwData, QByteArrayView data)
{
    // Four bytes exactly are enough and give a packet with empty records.
    if (dwData != SCAN_PACKET_TAG || data.size() < kKeyBytes)
        return std::nullopt;
    return ScanPacket{wParam, PacketKey::unpack(qFromLittleEndian<std::uint32_t>(data.data())),
                      data.sliced(kKeyBytes).toByteArray()};
}

} // namespace BufferedScanPacket

} // namespace qm
