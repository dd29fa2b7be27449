#include "emulators/callingin/records.h"

#include "common/crc16.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "emulators/device/recordcontent.h"

#include <algorithm>

namespace qm::callingin {

namespace {

const QString kFamily = QStringLiteral("callingin");
constexpr int kContractHour = 0; // its days run from midnight

std::optional<emulators::RecordDescription> descriptionOf(char letter)
{
    return emulators::describedRecord(kFamily, 0, letter);
}

// What a record covers: a day or an hour from its stamp; its alarm summary tells
// of the day; events and the programmed parameters are of their moment.
emulators::Stretch stretchOf(char letter, const QDateTime &time)
{
    switch (letter) {
    case 'd':
    case 'L':
        return {time, time.addDays(1)};
    case 'r':
        return {time, time.addSecs(3600)};
    default:
        return {time, time};
    }
}

std::optional<QDateTime> stampAt(const QByteArray &bytes, int at)
{
    if (bytes.size() < at + 3)
        return std::nullopt;
    return DeviceMinutes::decode(bytes.mid(at, 3));
}

// The times from `from` to `to`, both included, each the one before moved by `next`,
// at most kMaxTaskRecords.
template <typename Next>
QList<QDateTime> timesBetween(const QDateTime &from, const QDateTime &to, Next next)
{
    QList<QDateTime> times;
    for (QDateTime at = from; at <= to && times.size() < kMaxTaskRecords; at = next(at))
        times.append(at);
    return times;
}

// Times are readings of the device's clock face: the next day is the next date,
// the next hour the next hour on the face, also where the zone's clocks shift.
QDateTime nextDay(const QDateTime &at) { return at.addDays(1); }
QDateTime nextHour(const QDateTime &at) { return at.addSecs(3600); }

std::optional<QList<QByteArray>> recordsAt(char letter, const QList<QDateTime> &times,
                                           const DevicePacket::Header &device)
{
    QList<QByteArray> records;
    for (const QDateTime &time : times) {
        const std::optional<QByteArray> record = buildRecord(letter, time, device);
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

// When a device's daily event of `letter` comes; none for other letters.
std::optional<QTime> dailyEventAt(char letter)
{
    switch (letter) {
    case 'u':
        return QTime(9, 5);
    case 'a':
        return QTime(13, 45, 30);
    default:
        return std::nullopt;
    }
}

// The stamps of the stretches that have ended after `since` and by `now`, from the
// last one back (its stamp `last`, `step` moving a stamp by whole stretches).
template <typename Step> QList<QDateTime> endedSince(QDateTime last, const QDateTime &since, Step step)
{
    QList<QDateTime> stamps;
    for (; step(last, 1) > since; last = step(last, -1))
        stamps.prepend(last);
    return stamps;
}

QList<QDateTime> dailyEvents(QTime at, const QDateTime &since, const QDateTime &now)
{
    QDateTime last = wallClock(now.date(), at);
    if (last > now)
        last = last.addDays(-1);
    QList<QDateTime> times;
    for (; last > since; last = last.addDays(-1))
        times.prepend(last);
    return times;
}

} // namespace

QList<QDateTime> recordTimesBetween(char letter, const QDateTime &after, const QDateTime &now)
{
    // A device that has just called holds what it made since its last whole day began.
    const QDateTime since = after.isValid() ? after : wallClock(now.date().addDays(-1), QTime(0, 0));
    switch (letter) {
    case 'd':
    case 'L':
        return endedSince(wallClock(now.date().addDays(-1), QTime(0, 0)), since,
                          [](const QDateTime &day, int days) { return day.addDays(days); });
    case 'r':
        return endedSince(wallClock(now.date(), QTime(now.time().hour(), 0)).addSecs(-3600), since,
                          [](const QDateTime &hour, int hours) { return hour.addSecs(3600 * hours); });
    case 's':
        return after.isValid() ? QList<QDateTime>() : QList<QDateTime>{now};
    default:
        if (const std::optional<QTime> at = dailyEventAt(letter))
            return dailyEvents(*at, since, now);
        return {};
    }
}

std::optional<QByteArray> buildRecord(char letter, const QDateTime &time, const DevicePacket::Header &device)
{
    const std::optional<DeviceRecordKind> kind = recordKindOfLetter(letter);
    const std::optional<std::uint32_t> minutes = DeviceMinutes::count(time);
    const std::optional<emulators::RecordDescription> description = descriptionOf(letter);
    if (!kind || !minutes || !description)
        return std::nullopt;
    // The record's place among those of its kind (its day, its hour) is its index;
    // the device's serial number moves its days a little against other devices'.
    const emulators::Stretch stretch = stretchOf(letter, time);
    const qint64 stepMinutes = std::max<qint64>(60, stretch.begin.secsTo(stretch.end) / 60);
    const int position = int((*minutes / stepMinutes + device.serial) % 100000);
    const emulators::RunHistory history(kContractHour, int(device.serial % 1000));
    QByteArray record(1, char(kind->type));
    record += emulators::generatedContent(*description, letter, stretch, history.gasOf(stretch), position,
                                          {device.firmware, device.board, device.serial}, false);
    AppendCrc16(record);
    return record;
}

std::optional<QDateTime> recordTime(const QByteArray &record)
{
    if (record.isEmpty())
        return std::nullopt;
    const std::optional<DeviceRecordKind> kind = recordKindOfType(std::uint8_t(record[0]));
    const std::optional<emulators::RecordDescription> description = kind ? descriptionOf(kind->letter) : std::nullopt;
    const std::optional<int> at = description ? description->stampAt() : std::nullopt;
    if (!at)
        return std::nullopt;
    return stampAt(record, 1 + *at);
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

std::optional<QList<QByteArray>> recordsForTask(const QByteArray &taskBlock, const QDateTime &now,
                                                const DevicePacket::Header &device)
{
    if (!isTaskBlock(taskBlock))
        return std::nullopt;
    const std::uint8_t code = std::uint8_t(taskBlock[0]);
    const int length = int(taskBlock.size());
    const std::optional<QDateTime> from = stampAt(taskBlock, 3);
    const std::optional<QDateTime> to = stampAt(taskBlock, 6);
    if (code == TaskBlock::kReadDaily && length == 6 && from)
        return recordsAt('d', {*from}, device);
    if (code == TaskBlock::kReadDaily && length == 9 && from && to)
        return recordsAt('d', timesBetween(*from, *to, nextDay), device);
    if (code == TaskBlock::kReadHourly && length == 9 && from && to)
        return recordsAt('r', timesBetween(*from, *to, nextHour), device);
    if (code == TaskBlock::kReadStatics)
        return recordsAt('s', {now}, device);
    return QList<QByteArray>(); // gas parameters: taken, nothing to send
}

} // namespace qm::callingin
