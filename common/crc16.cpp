/*
 * Computes CRC-16 a byte at a time from a table built at compile time. Appending and checking both
 * rest on the same calculation over the whole array.
 */
#include "common/crc16.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        // Eight shifts, one per bit of the index: entry 1 goes from 0x0001 through 0xA001 to
        // 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr auto kTable = makeTable();
} // namespace

std::uint16_t CalcCrc16(const std::uint8_t *data, std::size_t size, std::uint16_t crc)
{
    // Passing an earlier result as crc continues it over the next block; size 0 returns crc
    // unchanged.
    for (std::size_t i = 0; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

std::uint16_t CalcCrc16(const QByteArray &data)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t *>(data.constData()),
                     static_cast<std::size_t>(data.size()));
}

void AppendCrc16(QByteArray &frame)
{
    const std::uint16_t crc = CalcCrc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

bool HasValidCrc16(const QByteArray &frame)
{
    // The bytes FF FF alone pass, as the CRC of no data is 0xFFFF.
    return frame.size() >= 2 && CalcCrc16(frame) == 0;
}

} // namespace qm
