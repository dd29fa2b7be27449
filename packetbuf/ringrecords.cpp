/*
 * Converts between messages and ring records. Writing yields the bytes after the flag; reading
 * takes a whole record, flag included, and checks its size and stored length before a message
 * comes out. The two record checks build on the readers and add the flag, and for device messages
 * the CRC.
 */
#include "packetbuf/ringrecords.h"

#include "common/crc16.h"
#include "common/devicepacket.h"
#include "common/messages.h"

#include <QtEndian>

namespace qm::packetbuf {

namespace {

constexpr int kKeyLength = BufferedScanPacket::kKeyBytes;
constexpr int kMaxRecords = ScnRingRecord::kMaxData - kKeyLength;
static_assert(ScnRingRecord::kMaxData == BufferedScanPacket::kMaxBytes, "a ring record holds one BufferedScanPacket");

bool readsAsDeviceMessage(const QByteArray &message)
{
    // The minimum size is tested first, so the length field is not read from a shorter message.
    return message.size() >= DevicePacket::kMinLength && message.size() <= DevicePacket::kMaxLength &&
           DevicePacket::lengthField(message) == message.size();
}

void putI32(QByteArray &bytes, int at, std::int32_t value)
{
    qToLittleEndian(value, bytes.data() + at);
}

std::int32_t i32At(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + at);
}

constexpr char kUsed = 1;

} // namespace

bool isWholeRtvRecord(const QByteArray &record)
{
    const std::optional<QByteArray> message = MessageOfRtvRecord(record);
    // The flag must be exactly 1 here, while FindRingPositions counts every non-zero flag as used.
    return record.startsWith(kUsed) && message && HasValidCrc16(*message);
}

bool isWholeScnRecord(const QByteArray &record)
{
    return record.startsWith(kUsed) && ScanPacketOfScnRecord(record).has_value();
}

std::optional<QByteArray> RtvRecordContent(const QByteArray &message)
{
    if (!readsAsDeviceMessage(message))
        return std::nullopt;
    return message;
}

std::optional<QByteArray> ScnRecordContent(std::uint32_t wParam, const QByteArray &data)
{
    const qsizetype records = data.size() - kKeyLength;
    // Data shorter than the key is refused here too: 3 bytes give -1.
    if (records < 1 || records > kMaxRecords)
        return std::nullopt;
    // Offsets count from the flag; the content starts after it.
    QByteArray content(ScnRingRecord::kKeyAt - 1, '\0');
    putI32(content, ScnRingRecord::kRecordsLengthAt - 1, std::int32_t(records));
    putI32(content, ScnRingRecord::kHintAt - 1, std::int32_t(wParam));
    return content + data;
}

std::optional<QByteArray> MessageOfRtvRecord(const QByteArray &record)
{
    if (record.size() != RtvRingRecord::kSize)
        return std::nullopt;
    const QByteArray stored = record.mid(RtvRingRecord::kMessageAt);
    // left() returns at most what is stored, so a length field beyond the record differs from the
    // size and the message is refused.
    const QByteArray message = stored.left(DevicePacket::lengthField(stored));
    if (!readsAsDeviceMessage(message))
        return std::nullopt;
    return message;
}

std::optional<ScanPacket> ScanPacketOfScnRecord(const QByteArray &record)
{
    if (record.size() != ScnRingRecord::kSize)
        return std::nullopt;
    const std::int32_t length = i32At(record, ScnRingRecord::kRecordsLengthAt);
    // Must precede sliced(), which needs a range inside the record: at most 4 + 265 bytes from
    // offset 9, ending at 278.
    if (length < 1 || length > kMaxRecords)
        return std::nullopt;
    return BufferedScanPacket::decode(std::uint32_t(i32At(record, ScnRingRecord::kHintAt)), SCAN_PACKET_TAG,
                                      QByteArrayView(record).sliced(ScnRingRecord::kKeyAt, kKeyLength + length));
}

} // namespace qm::packetbuf
