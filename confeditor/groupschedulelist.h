#pragma once

#include "dispatcher/groupschedule.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// A poll group's schedule as the group editor lists it: up to 16 entries, each a
// start time and a period, in ascending order, one line "hh:mm:ss / hh:mm:ss" each.
namespace qm::confeditor {

using dispatcher::ScheduleEntry;

inline constexpr int kMaxScheduleEntries = 16;

// The entries of a [gr<N>] `time` value: each "(hh:mm:ss/hh:mm:ss)" found after
// the previous one, whatever stands between them. Reading stops at the first entry
// that is not of that form with hours 00..23 and minutes and seconds 00..59, and
// after kMaxScheduleEntries entries. Sorted.
QList<ScheduleEntry> parseSchedule(const QString &time);

// The `time` value of the entries, as the dispatcher reads it.
QString formatSchedule(const QList<ScheduleEntry> &entries);

// "09:01:00 / 00:00:00"
QString scheduleLine(const ScheduleEntry &entry);

// The six fields of the entry dialog (hours, minutes, seconds of the start, then of
// the period) as an entry; an empty field counts as 0. Nothing when an hour lies
// outside 0..23 or a minute or second outside 0..59.
std::optional<ScheduleEntry> scheduleEntryOfFields(const std::array<QString, 6> &fields);

// The fields that show an entry: "09", "01", "00", ...
std::array<QString, 6> fieldsOfScheduleEntry(const ScheduleEntry &entry);

} // namespace qm::confeditor
