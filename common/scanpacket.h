#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The packets on the data road from the scanner to the database adapter: the key
// that names letter, run and flow computer, and the packet the packet buffer keeps
// for the adapter.
namespace qm {

// dwData of a packet and lParam of a last-record query: bits 0..7 the data-kind
// letter, 8..15 the run, 16..31 the flow-computer number.
struct PacketKey {
    char letter = 0;
    int run = 0;    // 0..255
    int number = 0; // 0..65535

    static PacketKey unpack(std::uint32_t word);
    std::uint32_t pack() const;
    // The pipe key of the archive rows of a polled flow computer.
    int pipeKey() const { return number * 10 + run; }

    bool operator==(const PacketKey &) const = default;
};

// A packet of records as the scanner hands it on: WM_COPYDATA with the hint in
// wParam, the key in dwData and the records back to back as data.
struct ScanPacket {
    std::uint32_t hint = 0;
    PacketKey key;
    QByteArray records;

    bool operator==(const ScanPacket &) const = default;
};

// The same packet sent to the packet buffer: dwData SCAN_PACKET_TAG, data the
// key (4 bytes, low byte first) followed by the records.
namespace BufferedScanPacket {
constexpr int kKeyBytes = 4;
// The packet buffer's ring record holds this many data bytes.
constexpr int kMaxBytes = 269;

// The data of the message; nothing when it would not fit a ring record.
std::optional<QByteArray> encode(const PacketKey &key, QByteArrayView records);
// The packet a message carries; nothing when dwData is not the tag or the key is cut.
std::optional<ScanPacket> decode(std::uint32_t wParam, std::uint32_t dwData, QByteArrayView data);
} // namespace BufferedScanPacket

} // namespace qm
