#pragma once

#include <QList>
#include <QString>

#include <optional>

// When a poll group fires. A schedule is a list of entries, each a start and a
// period in seconds of the day; an entry fires at its start and every period
// after it until the next entry's start takes over, and a period of 0 fires once.
// Written in [gr<N>] `time` as "(hh:mm:ss/hh:mm:ss)" per entry.
namespace qm::dispatcher {

constexpr int kSecondsPerDay = 86400;

// Seconds from a forward to b on the clock face, 0..86399.
constexpr int dist(int a, int b) { return ((b - a) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay; }

struct ScheduleEntry {
    int start = 0;  // 0..86400; 86400 (24:00:00) acts as midnight
    int period = 0; // 0..86400; 0 fires once at the start

    bool operator==(const ScheduleEntry &) const = default;
};

class GroupSchedule {
public:
    GroupSchedule() = default;
    explicit GroupSchedule(QList<ScheduleEntry> entries) : m_entries(std::move(entries)) {}

    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<ScheduleEntry> &entries() const { return m_entries; }

    // The next second of the day at which the group is due after `now`; for a
    // schedule with entries.
    int NextDueTime(int now) const;
    // Takes aim at the next due second; a group armed at one of its firing seconds
    // first fires at the following one.
    void ArmSchedule(int now);
    // One look at the clock: true when the due second has come or has been passed
    // (a second the clock skipped is not lost); the schedule is then armed anew and
    // the caller fires the group. An empty schedule is never due.
    bool CheckSchedule(int now);

private:
    int currentEntry(int now) const;

    QList<ScheduleEntry> m_entries;
    int m_due = 0;
    int m_remaining = kSecondsPerDay;
};

// The schedule of a [gr<N>] `time` value. An empty value is an empty schedule;
// nothing when the value is not a whole number of "(hh:mm:ss/hh:mm:ss)" entries
// with digits and separators in their places, or a time lies above 24:00:00.
std::optional<GroupSchedule> ReadGroupSchedule(const QString &time);

// The `time` value of the entries, as ReadGroupSchedule reads it back.
QString FormatGroupSchedule(const QList<ScheduleEntry> &entries);

} // namespace qm::dispatcher
