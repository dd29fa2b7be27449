#pragma once

#include "common/devicepacket.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <optional>

// What a calling-in device puts into its messages: typed records of the kinds the
// network intake knows, and its answers to the tasks it is given.
// Every time here is a reading of the device's clock (common/wallclock.h).
namespace qm::callingin {

// A record of the kind with this letter ('d', 'r', 'L', 'u', 's', 'a') as `device`
// sends it, filled as emulators/device/recordlayouts.txt describes the records of
// a calling-in device: the day or the hour from `time`, the alarm summary of that
// day, an event at `time`, the programmed parameters read at `time`; sealed with
// its own CRC. Records of other devices and other times differ a little. Nothing
// for a letter without a record kind or a time outside DeviceMinutes.
std::optional<QByteArray> buildRecord(char letter, const QDateTime &time, const DevicePacket::Header &device);

// The time stamped into a record.
std::optional<QDateTime> recordTime(const QByteArray &record);

// The times of the records of `letter` that a device makes after `after` and by
// `now`: days and daily alarm summaries once their day has ended (its days run from
// midnight), hours once they have ended, its daily events as they come: its clock
// set right at 09:05 ('u'), an alarm at 13:45:30 ('a'). Without `after`, those
// made since the last whole day began (that day with all its hours, and the hours
// of today), which a device that has just called holds for its first message, with
// its programmed parameters ('s') read at `now`.
QList<QDateTime> recordTimesBetween(char letter, const QDateTime &after, const QDateTime &now);

// A block of a code the device knows, with the length of that code.
bool isTaskBlock(const QByteArray &block);

// The records that answer a task block from a server reply: a day, or a range of
// days, as daily records; a range of hours as hourly records; the programmed
// parameters as a static record stamped `now`; gas parameters are taken without
// an answer. Ranges are cut at kMaxTaskRecords. Nothing for a block that does not
// read as a task.
constexpr int kMaxTaskRecords = 744; // a month of hours
std::optional<QList<QByteArray>> recordsForTask(const QByteArray &taskBlock, const QDateTime &now,
                                                const DevicePacket::Header &device);

} // namespace qm::callingin
