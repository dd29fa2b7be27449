#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace qm {

// CRC-16 with the Modbus parameters: reflected polynomial 0xA001, initial value
// 0xFFFF. On device frames, packets and records it is stored low byte first, so
// that the CRC over a whole correct frame is 0.
std::uint16_t CalcCrc16(const std::uint8_t *data, std::size_t size, std::uint16_t crc = 0xFFFF);
std::uint16_t CalcCrc16(const QByteArray &data);

// Appends the CRC of `frame` to it, low byte first.
void AppendCrc16(QByteArray &frame);

// True when the last two bytes of `frame` are the CRC of the bytes before them.
bool HasValidCrc16(const QByteArray &frame);

} // namespace qm
