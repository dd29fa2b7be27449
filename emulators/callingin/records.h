#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <optional>

// What a calling-in device puts into its messages: typed records of the kinds the
// network intake knows, and its answers to the tasks it is given.
namespace qm::callingin {

// A record of the kind with this letter ('d', 'r', 'L', 'u', 's', 'a'), stamped
// with `time` and sealed with its own CRC. The fields between stamp and CRC are
// filled from the serial so that records of different devices differ. Nothing
// for a letter without a record kind or a time outside DeviceMinutes.
std::optional<QByteArray> buildRecord(char letter, const QDateTime &time, std::uint32_t serial);

// The time stamped into a record (offset 1, or 454 in a static record).
std::optional<QDateTime> recordTime(const QByteArray &record);

// A block of a code the device knows, with the length of that code.
bool isTaskBlock(const QByteArray &block);

// The records that answer a task block from a server reply: a day, or a range of
// days, as daily records; a range of hours as hourly records; the programmed
// parameters as a static record stamped `now`; gas parameters are taken without
// an answer. Ranges are cut at kMaxTaskRecords. Nothing for a block that does not
// read as a task.
constexpr int kMaxTaskRecords = 744; // a month of hours
std::optional<QList<QByteArray>> recordsForTask(const QByteArray &taskBlock, const QDateTime &now,
                                                std::uint32_t serial);

} // namespace qm::callingin
