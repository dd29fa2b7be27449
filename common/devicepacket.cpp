/*
 * Builds and reads the framed message as plain bytes at fixed offsets. Each builder puts its bytes
 * together first and ends in seal(), because the CRC also covers the length field. The field
 * readers index the bytes without looking at the size, so the caller makes sure beforehand that
 * the frame is long enough. The two lookups at the end search the record kind table in its order.
 */
#include "common/devicepacket.h"

#include "common/crc16.h"

namespace qm::DevicePacket {

namespace {

// The unsigned cast keeps a byte of 0x80 or more from turning negative and spoiling the higher
// bytes when fields are put together by shift and or.
std::uint8_t byteAt(const QByteArray &bytes, int at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

void putU16(QByteArray &bytes, int at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Sets the length field and appends the CRC.
void seal(QByteArray &frame)
{
    // The 2 stands for the CRC that is not yet appended: a bare header of 32 bytes gets length 34.
    putU16(frame, kLengthAt, static_cast<std::uint16_t>(frame.size() + 2));
    AppendCrc16(frame);
}

} // namespace

std::uint16_t lengthField(const QByteArray &frame)
{
    return static_cast<std::uint16_t>(byteAt(frame, kLengthAt) | byteAt(frame, kLengthAt + 1) << 8);
}

Header headerOf(const QByteArray &frame)
{
    Header header;
    header.firmware = byteAt(frame, kFirmwareAt);
    header.board = byteAt(frame, kBoardAt);
    header.line = byteAt(frame, kLineAt);
    header.serial = std::uint32_t(byteAt(frame, kSerialAt)) | std::uint32_t(byteAt(frame, kSerialAt + 1)) << 8 |
                    std::uint32_t(byteAt(frame, kSerialAt + 2)) << 16 |
                    std::uint32_t(byteAt(frame, kSerialAt + 3)) << 24;
    header.model = byteAt(frame, kModelAt);
    return header;
}

std::optional<QByteArray> buildMessage(const Header &header, const QByteArray &records)
{
    // kMinLength already counts header and CRC, so the records may take up to 1400 − 34 = 1366
    // bytes.
    if (kMinLength + records.size() > kMaxLength)
        return std::nullopt;
    QByteArray frame(kHeaderLength, '\0');
    frame[kStartAt] = static_cast<char>(kDeviceStart);
    frame[kSecondAt] = static_cast<char>(kSecondByte);
    frame[kFirmwareAt] = static_cast<char>(header.firmware);
    frame[kBoardAt] = static_cast<char>(header.board);
    frame[kLineAt] = static_cast<char>(header.line);
    for (int i = 0; i < 4; ++i)
        frame[kSerialAt + i] = static_cast<char>(header.serial >> (8 * i) & 0xFF);
    frame[kModelAt] = static_cast<char>(header.model);
    frame += records;
    seal(frame);
    return frame;
}

QByteArray buildReply(const QByteArray &message, const QByteArray &taskBlock)
{
    // The device's own header fields come back to it; the length copied along is stale until
    // seal() overwrites it.
    QByteArray reply = message.left(kHeaderLength);
    reply[kStartAt] = static_cast<char>(kReplyStart);
    reply[kTaskFlagAt] = taskBlock.isEmpty() ? '\0' : '\1';
    reply += taskBlock;
    seal(reply);
    return reply;
}

QByteArray withDoubt(const QByteArray &message, bool doubtful)
{
    // The old CRC has to go first, as seal() appends a new one and counts it in the length.
    QByteArray marked = message.chopped(2); // without its CRC
    marked[kDoubtAt] = doubtful ? '\1' : '\0';
    seal(marked);
    return marked;
}

bool isDoubtful(const QByteArray &message)
{
    return message.size() > kDoubtAt && message[kDoubtAt] == '\1';
}

} // namespace qm::DevicePacket

namespace qm {

std::optional<DeviceRecordKind> recordKindOfType(std::uint8_t type)
{
    for (const DeviceRecordKind &kind : kDeviceRecordKinds) {
        if (kind.type == type)
            return kind;
    }
    return std::nullopt;
}

std::optional<DeviceRecordKind> recordKindOfLetter(char letter)
{
    // Two types can share a letter, and table order decides: 'r' gives type 2, not 6.
    for (const DeviceRecordKind &kind : kDeviceRecordKinds) {
        if (kind.letter == letter)
            return kind;
    }
    return std::nullopt;
}

} // namespace qm
