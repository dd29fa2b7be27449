#pragma once

#include "common/devicepacket.h"
#include "common/messages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <optional>

// What reaches the database adapter of a calling-in device's message: each typed
// record that passed its own CRC check, as one packet with a 5-byte header taken
// from the message's header. The record bytes travel as received, so a field of
// the record lies at its record offset + 5 in the packet data.
namespace qm {

// A typed record as found in a device message.
struct DeviceRecord {
    char letter = 0;  // DataKind
    int offset = 0;   // in the message
    QByteArray bytes; // type byte to CRC

    std::uint8_t type() const { return std::uint8_t(bytes.at(0)); }
};

// The good records of a device message (its own length field agreeing with its
// size), in order, walking from the end of the header: a type outside the kind
// table ends the walk; a record whose CRC fails, or that runs into the frame
// CRC, is skipped by its table length. A daily record whose 124-byte check fails
// but whose first 76 bytes check counts as a 76-byte record. `skipped` counts the
// records that failed.
QList<DeviceRecord> SplitDeviceRecords(const QByteArray &message, int *skipped = nullptr);

struct NetRecordHeader {
    static constexpr int kLength = 5;
    static constexpr int kRunAt = 0;
    static constexpr int kModelAt = 1;
    static constexpr int kBoardAt = 2;
    static constexpr int kFirmwareAt = 3;
    static constexpr int kLetterAt = 4;

    std::uint8_t run = 0; // device line + 1
    std::uint8_t model = 0;
    std::uint8_t board = 0;    // nPlat
    std::uint8_t firmware = 0; // nVersPO
    char letter = 0;           // DataKind of the record

    static NetRecordHeader ofMessage(const DevicePacket::Header &message, char letter);
    // The header at the start of a packet's data; nothing when the data is shorter.
    static std::optional<NetRecordHeader> parse(QByteArrayView data);
    QByteArray bytes() const;
    bool operator==(const NetRecordHeader &) const = default;
};

// One record for the adapter's window: WM_COPYDATA with wParam NET_PACKET_TAG,
// dwData the device's serial number, data the header and the record. The fourth
// byte of wParam, which no reader of the tag compares, is 1 for a record of a
// message that the network server doubts came from its device.
struct NetRecordPacket {
    static constexpr std::uint32_t kWParam = NET_PACKET_TAG;
    static constexpr std::uint32_t kDoubtfulWParam = NET_PACKET_TAG | 0x01000000;

    std::uint32_t serial = 0;
    NetRecordHeader header;
    QByteArray record;
    bool doubtful = false;

    QByteArray data() const;
    std::uint32_t wParam() const { return doubtful ? kDoubtfulWParam : kWParam; }
    static bool isDoubtful(std::uint32_t wParam) { return wParam >> 24 == kDoubtfulWParam >> 24; }

    // The packets of a device message's good records, doubtful as the message.
    static QList<NetRecordPacket> ofMessage(const QByteArray &message, int *skipped = nullptr);

    // A packet as the adapter receives it; nothing when the header's letter does
    // not name the record's kind, or the record's length or CRC is wrong.
    static std::optional<NetRecordPacket> parse(std::uint32_t dwData, const QByteArray &data);

    bool operator==(const NetRecordPacket &) const = default;
};

// A packet is a network record when the low three bytes of wParam are 'R', 'T',
// 'V'; the fourth byte is not looked at.
bool isNetRecordPacket(std::uint32_t wParam);

} // namespace qm
