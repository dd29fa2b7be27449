#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// One record of a flow computer that called in, as the packet buffer hands it to
// the database adapter: WM_COPYDATA with wParam NET_PACKET_TAG, dwData the device's
// serial number, data a 5-byte header followed by the record (its CRC last).
namespace qm {

struct NetRecordHeader {
    static constexpr int kSize = 5;

    int run = 0; // device line + 1
    int modelCode = 0;
    int board = 0;
    int firmware = 0;
    char letter = 0;

    // Nothing when the data is shorter than the header.
    static std::optional<NetRecordHeader> parse(QByteArrayView data);
};

// A packet is a network record when the low three bytes of wParam are 'R', 'T',
// 'V'; the fourth byte is not looked at.
bool isNetRecordPacket(std::uint32_t wParam);

} // namespace qm
