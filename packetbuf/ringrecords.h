#pragma once

#include "common/scanpacket.h"
#include "packetbuf/ringfile.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// What the records of the two ring files hold, after their used flag.
namespace qm::packetbuf {

// buf_rtv.bin: a device message exactly as the network server forwarded it; its
// own length field tells how many bytes are valid.
namespace RtvRingRecord {
constexpr int kSize = 1401;
constexpr int kMessageAt = 1;
} // namespace RtvRingRecord

// buf_scn.bin: a scanner result packet with its hint.
namespace ScnRingRecord {
constexpr int kSize = 278;
constexpr int kRecordsLengthAt = 1; // i32: data length − 4, the device records' length
constexpr int kHintAt = 5;          // i32: the message's wParam, passed on unchanged
constexpr int kKeyAt = 9;           // the data of a BufferedScanPacket: PacketKey, then the device records
constexpr int kMaxData = kSize - kKeyAt; // 269
} // namespace ScnRingRecord

// Whether a record holds what the intake wrote: the used flag 1 and a message
// that reads as one (a device message with its frame CRC).
bool isWholeRtvRecord(const QByteArray &record);
bool isWholeScnRecord(const QByteArray &record);

inline constexpr RingLayout kRtvRing{"buf_rtv.bin", RtvRingRecord::kSize, &isWholeRtvRecord};
inline constexpr RingLayout kScnRing{"buf_scn.bin", ScnRingRecord::kSize, &isWholeScnRecord};

// The content (the bytes after the flag) of a ring record for a message; nothing
// when the message does not fit a record or does not read as one: a device
// message must be 34..1400 bytes with its length field telling its size, a
// scanner packet a PacketKey and 1..265 bytes of records.
std::optional<QByteArray> RtvRecordContent(const QByteArray &message);
std::optional<QByteArray> ScnRecordContent(std::uint32_t wParam, const QByteArray &data);

// What a used ring record holds; nothing when it does not read as a message
// (its bytes were not written by the intake).
std::optional<QByteArray> MessageOfRtvRecord(const QByteArray &record);
// The ScanPacket the scanner would have sent the adapter itself.
std::optional<ScanPacket> ScanPacketOfScnRecord(const QByteArray &record);

} // namespace qm::packetbuf
