#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

// The framed message between a calling-in flow computer and the network server,
// the same frame in both directions. Multi-byte fields are little-endian; the
// frame ends with its CRC-16/MODBUS, low byte first, so that the CRC over a whole
// correct frame is 0.
namespace qm::DevicePacket {

constexpr int kMinLength = 34; // header and CRC only
constexpr int kMaxLength = 1400;
constexpr int kHeaderLength = 32;
constexpr int kMaxTaskBlock = 32;

constexpr std::uint8_t kDeviceStart = 0x96;
constexpr std::uint8_t kReplyStart = 0x69; // 'i'
constexpr std::uint8_t kSecondByte = 'R';

// Offsets of the header fields.
constexpr int kStartAt = 0;
constexpr int kSecondAt = 1;
constexpr int kLengthAt = 4;
constexpr int kFirmwareAt = 6;
constexpr int kBoardAt = 7;
constexpr int kLineAt = 8;
constexpr int kSerialAt = 9;
constexpr int kDoubtAt = 13; // in what the server forwards: 1 = its device may not have sent it
constexpr int kModelAt = 14;
constexpr int kTaskFlagAt = 31;
constexpr int kPayloadAt = 32;

// What a device puts into its header; the bytes no one interprets stay 0.
struct Header {
    std::uint8_t firmware = 0; // nVersPO
    std::uint8_t board = 0;    // nPlat
    std::uint8_t line = 0;     // run − 1
    std::uint32_t serial = 0;
    std::uint8_t model = 0;
};

// The length field of a frame with at least 6 bytes.
std::uint16_t lengthField(const QByteArray &frame);
Header headerOf(const QByteArray &frame);

// A device message with these records, CRC appended. Nothing when it would
// exceed kMaxLength.
std::optional<QByteArray> buildMessage(const Header &header, const QByteArray &records);

// The server's reply to a valid device message: its first 32 bytes with the
// start byte 'i', the task flag and, when there is one, the task block; length
// and CRC set.
QByteArray buildReply(const QByteArray &message, const QByteArray &taskBlock = {});

// The message as the server forwards it: the header byte no device field uses
// (kDoubtAt) tells whether its device may not have sent it; CRC set again. The
// records stay as the device sent them.
QByteArray withDoubt(const QByteArray &message, bool doubtful);
bool isDoubtful(const QByteArray &message);

} // namespace qm::DevicePacket

namespace qm {

// A task as it travels to the device: code, block length (u16, the 3 bytes of
// code and length included) and the parameters.
namespace TaskBlock {
constexpr std::uint8_t kReadDaily = 3;
constexpr std::uint8_t kReadHourly = 0x20;
constexpr std::uint8_t kReadStatics = 5;
constexpr std::uint8_t kWriteGasParams = 6;
constexpr int kHeadLength = 3;
} // namespace TaskBlock

// The typed records in the payload of a device message: the first byte is the
// type, the last two the record's own CRC. Types 6, 7 and 8 are 2, 3 and 4 again.
struct DeviceRecordKind {
    std::uint8_t type;
    char letter; // DataKind
    int length;  // type byte and CRC included
};

inline constexpr std::array<DeviceRecordKind, 9> kDeviceRecordKinds{{
    {1, 'd', 124},
    {2, 'r', 76},
    {6, 'r', 76},
    {3, 'L', 50},
    {7, 'L', 50},
    {4, 'u', 24},
    {8, 'u', 24},
    {5, 's', 528},
    {16, 'a', 16},
}};

std::optional<DeviceRecordKind> recordKindOfType(std::uint8_t type);
// The first kind of this letter (the lower type number).
std::optional<DeviceRecordKind> recordKindOfLetter(char letter);

} // namespace qm
