#include "emulators/callingin/records.h"

#include "common/crc16.h"
#include "common/devicepacket.h"
#include "common/timecodes.h"

namespace qm::callingin {

namespace {

constexpr int kStampAt = 1;
constexpr int kStaticStampAt = 454;

int stampOffset(char letter)
{
    return letter == 's' ? kStaticStampAt : kStampAt;
}

std::optional<QDateTime> stampAt(const QByteArray &bytes, int at)
{
    if (bytes.size() < at + 3)
        return std::nullopt;
    return DeviceMinutes::decode(bytes.mid(at, 3));
}

// The times from `from` to `to`, both included, `step` apart, at most kMaxTaskRecords.
QList<QDateTime> timesBetween(const QDateTime &from, const QDateTime &to, qint64 stepSeconds)
{
    QList<QDateTime> times;
    for (QDateTime at = from; at <= to && times.size() < kMaxTaskRecords; at = at.addSecs(stepSeconds))
        times.append(at);
    return times;
}

std::optional<QList<QByteArray>> recordsAt(char letter, const QList<QDateTime> &times, std::uint32_t serial)
{
    QList<QByteArray> records;
    for (const QDateTime &time : times) {
        const std::optional<QByteArray> record = buildRecord(letter, time, serial);
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

} // namespace

std::optional<QByteArray> buildRecord(char letter, const QDateTime &time, std::uint32_t serial)
{
    const std::optional<DeviceRecordKind> kind = recordKindOfLetter(letter);
    const std::optional<QByteArray> stamp = DeviceMinutes::pack(time);
    if (!kind || !stamp)
        return std::nullopt;
    QByteArray record(kind->length - 2, '\0');
    record[0] = char(kind->type);
    for (int i = 1; i < record.size(); ++i)
        record[i] = char((i * 31 + serial) & 0xFF);
    record.replace(stampOffset(letter), 3, *stamp);
    AppendCrc16(record);
    return record;
}

std::optional<QDateTime> recordTime(const QByteArray &record)
{
    if (record.isEmpty())
        return std::nullopt;
    const std::optional<DeviceRecordKind> kind = recordKindOfType(std::uint8_t(record[0]));
    if (!kind)
        return std::nullopt;
    return stampAt(record, stampOffset(kind->letter));
}

bool isTaskBlock(const QByteArray &block)
{
    if (block.size() < TaskBlock::kHeadLength)
        return false;
    const std::uint8_t code = std::uint8_t(block[0]);
    const int length = std::uint8_t(block[1]) | std::uint8_t(block[2]) << 8;
    if (length != block.size())
        return false;
    return (code == TaskBlock::kReadDaily && (length == 6 || length == 9)) ||
           (code == TaskBlock::kReadHourly && length == 9) || (code == TaskBlock::kReadStatics && length == 3) ||
           (code == TaskBlock::kWriteGasParams && length == 32);
}

std::optional<QList<QByteArray>> recordsForTask(const QByteArray &taskBlock, const QDateTime &now, std::uint32_t serial)
{
    if (!isTaskBlock(taskBlock))
        return std::nullopt;
    const std::uint8_t code = std::uint8_t(taskBlock[0]);
    const int length = int(taskBlock.size());
    const std::optional<QDateTime> from = stampAt(taskBlock, 3);
    const std::optional<QDateTime> to = stampAt(taskBlock, 6);
    if (code == TaskBlock::kReadDaily && length == 6 && from)
        return recordsAt('d', {*from}, serial);
    if (code == TaskBlock::kReadDaily && length == 9 && from && to)
        return recordsAt('d', timesBetween(*from, *to, 24 * 3600), serial);
    if (code == TaskBlock::kReadHourly && length == 9 && from && to)
        return recordsAt('r', timesBetween(*from, *to, 3600), serial);
    if (code == TaskBlock::kReadStatics)
        return recordsAt('s', {now}, serial);
    return QList<QByteArray>(); // gas parameters: taken, nothing to send
}

} // namespace qm::callingin
