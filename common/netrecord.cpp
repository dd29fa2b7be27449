/*
 * Turns a device message into packets for the adapter and reads such packets back. On the sending
 * side the message is split into records that pass their CRC, and each gets the short header drawn
 * from the message header. On the receiving side parse() repeats the checks of kind, length and
 * CRC on the single record, so it does not depend on the sender having made them.
 */
#include "common/netrecord.h"

#include "common/crc16.h"

namespace qm {

namespace {

// A daily record of older firmware: the first 76 bytes of the daily layout.
constexpr std::uint8_t kDailyType = 1;
constexpr int kShortDailyLength = 76;

// The CRC over a whole correct record is 0.
bool checks(const QByteArray &bytes, int at, int length)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t *>(bytes.constData() + at), std::size_t(length)) == 0;
}

// The length of the good record of this kind at `at`, or 0. A record must end
// before the frame's own CRC.
int goodLength(const QByteArray &message, int at, const DeviceRecordKind &kind)
{
    const int end = int(message.size()) - 2;
    // The full length is tried first. A 110-byte message with one short daily record has its end
    // at 108: 32 + 124 runs past it, while 32 + 76 just fits, so the result is 76.
    if (at + kind.length <= end && checks(message, at, kind.length))
        return kind.length;
    if (kind.type == kDailyType && at + kShortDailyLength <= end && checks(message, at, kShortDailyLength))
        return kShortDailyLength;
    return 0;
}

bool lengthFits(const DeviceRecordKind &kind, int length)
{
    return length == kind.length || (kind.type == kDailyType && length == kShortDailyLength);
}

} // namespace

QList<DeviceRecord> SplitDeviceRecords(const QByteArray &message, int *skipped)
{
    QList<DeviceRecord> records;
    int bad = 0;
    // The size test comes first because lengthField() reads bytes 4 and 5.
    if (message.size() >= DevicePacket::kMinLength && DevicePacket::lengthField(message) == message.size()) {
        int at = DevicePacket::kPayloadAt;
        // Goes on while at least two bytes lie ahead of the frame's CRC.
        while (at < message.size() - 3) {
            const std::optional<DeviceRecordKind> kind = recordKindOfType(std::uint8_t(message[at]));
            // An unknown type has no known length, so the start of a following record cannot be
            // found.
            if (!kind)
                break;
            const int length = goodLength(message, at, *kind);
            if (length > 0)
                records.append({kind->letter, at, message.mid(at, length)});
            else
                ++bad;
            // Moving on after a failed record too keeps the loop from standing still and lets the
            // records behind it be read.
            at += length > 0 ? length : kind->length;
        }
    }
    // Also set for a message refused as a whole, which then reports 0.
    if (skipped)
        *skipped = bad;
    return records;
}

NetRecordHeader NetRecordHeader::ofMessage(const DevicePacket::Header &message, char letter)
{
    return {std::uint8_t(message.line + 1), message.model, message.board, message.firmware, letter};
}

QByteArray NetRecordHeader::bytes() const
{
    QByteArray bytes(kLength, '\0');
    bytes[kRunAt] = char(run);
    bytes[kModelAt] = char(model);
    bytes[kBoardAt] = char(board);
    bytes[kFirmwareAt] = char(firmware);
    bytes[kLetterAt] = letter;
    return bytes;
}

QByteArray NetRecordPacket::data() const
{
    return header.bytes() + record;
}

QList<NetRecordPacket> NetRecordPacket::ofMessage(const QByteArray &message, int *skipped)
{
    QList<NetRecordPacket> packets;
    const QList<DeviceRecord> records = SplitDeviceRecords(message, skipped);
    // headerOf() needs a full header; having a record proves that the message passed the size
    // test.
    if (records.isEmpty())
        return packets;
    const DevicePacket::Header header = DevicePacket::headerOf(message);
    for (const DeviceRecord &record : records)
        packets.append({header.serial, NetRecordHeader::ofMessage(header, record.letter), record.bytes,
                        DevicePacket::isDoubtful(message)});
    return packets;
}

std::optional<NetRecordPacket> NetRecordPacket::parse(std::uint32_t dwData, const QByteArray &data)
{
    // A header alone is refused as well, since the record's first byte is read below.
    if (data.size() <= NetRecordHeader::kLength)
        return std::nullopt;
    const auto byteAt = [&](int at) { return std::uint8_t(data[at]); };
    NetRecordPacket packet;
    packet.serial = dwData;
    packet.header = {byteAt(NetRecordHeader::kRunAt), byteAt(NetRecordHeader::kModelAt),
                     byteAt(NetRecordHeader::kBoardAt), byteAt(NetRecordHeader::kFirmwareAt),
                     char(data[NetRecordHeader::kLetterAt])};
    packet.record = data.mid(NetRecordHeader::kLength);
    const std::optional<DeviceRecordKind> kind = recordKindOfType(std::uint8_t(packet.record[0]));
    // A daily record may have 124 or 76 bytes here, other kinds just their table length. The
    // packet's doubtful mark stays false, because it travels in wParam, which is not passed in.
    if (!kind || kind->letter != packet.header.letter || !lengthFits(*kind, int(packet.record.size())) ||
        !checks(packet.record, 0, int(packet.record.size())))
        return std::nullopt;
    return packet;
}

std::optional<NetRecordHeader> NetRecordHeader::parse(QByteArrayView data)
{
    if (data.size() < kLength)
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(data[i]); };
    return NetRecordHeader{byte(kRunAt), byte(kModelAt), byte(kBoardAt), byte(kFirmwareAt), data[kLetterAt]};
}

bool isNetRecordPacket(std::uint32_t wParam)
{
    // The mask drops the fourth byte, so 0x01565452 and 0x00565452 both match.
    return (wParam & 0x00FFFFFF) == NET_PACKET_TAG;
}

} // namespace qm
