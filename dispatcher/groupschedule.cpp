/*
 * Reads and writes a group's schedule text and tells when the group is next due. Times are seconds
 * of a day that wraps at midnight, and dist() measures forward from its first argument to its
 * second. ArmSchedule() sets the due time and the distance to it, and CheckSchedule() then follows
 * that distance from call to call and arms again on firing. Without entries nothing is ever due.
 */
#include "dispatcher/groupschedule.h"

namespace qm::dispatcher {

namespace {

// "(hh:mm:ss/hh:mm:ss)"
constexpr int kEntryChars = 19;
constexpr int kStartAt = 1;
constexpr int kPeriodAt = 10;

// Two digits give 0 to 99, so −1 cannot be mistaken for a value.
int twoDigits(QStringView text, int at)
{
    const char16_t high = text[at].unicode();
    const char16_t low = text[at + 1].unicode();
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return -1;
    return (high - u'0') * 10 + (low - u'0');
}

// Seconds of an "hh:mm:ss" time, or nothing.
std::optional<int> readTime(QStringView text)
{
    if (text[2] != u':' || text[5] != u':')
        return std::nullopt;
    const int hours = twoDigits(text, 0);
    const int minutes = twoDigits(text, 3);
    const int seconds = twoDigits(text, 6);
    if (hours < 0 || minutes < 0 || seconds < 0)
        return std::nullopt;
    const int total = hours * 3600 + minutes * 60 + seconds;
    // Only the sum is limited: 24:00:00 passes as a full day, and 00:90:00 reads as 5400.
    if (total > kSecondsPerDay)
        return std::nullopt;
    return total;
}

std::optional<ScheduleEntry> readEntry(QStringView text)
{
    // The fixed positions are read unchecked, so the caller must pass exactly kEntryChars
    // characters.
    if (text[0] != u'(' || text[kPeriodAt - 1] != u'/' || text[kEntryChars - 1] != u')')
        return std::nullopt;
    const auto start = readTime(text.mid(kStartAt, 8));
    const auto period = readTime(text.mid(kPeriodAt, 8));
    if (!start || !period)
        return std::nullopt;
    return ScheduleEntry{*start, *period};
}

QString timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// The entry in force: for entries in ascending order of start, the one with the
// latest start at or before now, and the last one when now lies before every start.
int GroupSchedule::currentEntry(int now) const
{
    const int last = static_cast<int>(m_entries.size()) - 1;
    if (last == 0)
        return 0;
    const int toLast = dist(now, m_entries[last].start);
    if (toLast == 0)
        return last;
    // With starts at 08:00 and 20:00 and now 10:00, the last start is 10 h ahead and the first 22
    // h, so the first has passed more recently. At 06:00 it is 2 h against 14 h, and the last
    // entry still holds.
    for (int j = last - 1; j >= 0; --j) {
        const int toStart = dist(now, m_entries[j].start);
        if (toStart == 0 || toStart >= toLast)
            return j;
    }
    return last;
}

// Needs at least one entry. With (08:00:00/01:00:00)(20:00:00/00:00:00) at 10:30, the last firing
// was 10:00 and the candidate is 11:00, which lies before 20:00 and wins. From 20:00 on, the zero
// period leaves the candidate at 20:00 itself, so the next start, 08:00, is taken.
int GroupSchedule::NextDueTime(int now) const
{
    const int k = currentEntry(now);
    const ScheduleEntry &entry = m_entries[k];
    const int lastFiring = entry.period > 0
                             ? (entry.start + entry.period * (dist(entry.start, now) / entry.period)) % kSecondsPerDay
                             : entry.start % kSecondsPerDay;
    const int candidate = (lastFiring + entry.period) % kSecondsPerDay;
    if (m_entries.size() == 1)
        return candidate;
    const int nextStart = m_entries[(k + 1) % m_entries.size()].start % kSecondsPerDay;
    const int toNext = dist(candidate, nextStart);
    return toNext != 0 && toNext < dist(lastFiring, nextStart) ? candidate : nextStart;
}

void GroupSchedule::ArmSchedule(int now)
{
    if (isEmpty())
        return;
    m_due = NextDueTime(now);
    const int ahead = dist(now, m_due);
    // Due right now means the firing a day ahead, which is how a single entry with a zero period
    // fires once a day.
    m_remaining = ahead == 0 ? kSecondsPerDay : ahead;
}

bool GroupSchedule::CheckSchedule(int now)
{
    if (isEmpty())
        return false;
    const int ahead = dist(now, m_due);
    // The time need not be hit exactly. If 10 s remained and the next call comes 1 s late, the
    // distance jumps to 86399, which is no longer smaller and so fires.
    if (ahead != 0 && ahead < m_remaining) {
        m_remaining = ahead;
        return false;
    }
    ArmSchedule(now);
    return true;
}

std::optional<GroupSchedule> ReadGroupSchedule(const QString &time)
{
    // Empty text passes and gives a schedule without entries, while one malformed entry refuses
    // the whole text.
    if (time.size() % kEntryChars != 0)
        return std::nullopt;
    QList<ScheduleEntry> entries;
    for (qsizetype at = 0; at < time.size(); at += kEntryChars) {
        const auto entry = readEntry(QStringView(time).mid(at, kEntryChars));
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return GroupSchedule(std::move(entries));
}

QString FormatGroupSchedule(const QList<ScheduleEntry> &entries)
{
    QString text;
    for (const ScheduleEntry &entry : entries)
        text += u'(' + timeText(entry.start) + u'/' + timeText(entry.period) + u')';
    return text;
}

} // namespace qm::dispatcher
