/*
 * Converts a poll group's schedule between its text in the file, a sorted list of entries and the
 * six fields of a dialog. Start and period are both held as seconds, and both input paths build
 * them through secondsOfDay, the one place where the limits are applied. The way back splits the
 * seconds again without testing them. The text for the file comes from the dispatcher's own
 * formatter.
 */
#include "confeditor/groupschedulelist.h"

#include "confeditor/fields.h"

#include <algorithm>

namespace qm::confeditor {

namespace {

// "(hh:mm:ss/hh:mm:ss)": the slash 9 characters after the opening parenthesis,
// the closing one 9 after the slash.
constexpr int kSlashAt = 9;
constexpr int kCloseAt = 18;
constexpr int kTimeChars = 8;

// Gives -1 for anything but two digits. secondsOfDay refuses negative parts, so readTime needs no
// error test of its own. The view must hold two characters.
int twoDigits(QStringView text)
{
    const char16_t high = text[0].unicode();
    const char16_t low = text[1].unicode();
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return -1;
    return (high - u'0') * 10 + (low - u'0');
}

std::optional<int> secondsOfDay(int hours, int minutes, int seconds)
{
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    // 09:01:00 gives 9 * 3600 + 1 * 60 + 0 = 32460.
    return hours * 3600 + minutes * 60 + seconds;
}

// "hh:mm:ss" as seconds of the day.
std::optional<int> readTime(QStringView text)
{
    // Indexing is unchecked, so the caller must pass all eight characters; readEntry does so after
    // its length test.
    if (text[2] != u':' || text[5] != u':')
        return std::nullopt;
    return secondsOfDay(twoDigits(text.mid(0, 2)), twoDigits(text.mid(3, 2)), twoDigits(text.mid(6, 2)));
}

// The entry that starts at `open`, when the text holds a whole one there.
std::optional<ScheduleEntry> readEntry(QStringView time, qsizetype open)
{
    // The length test must come first, as it guards the two index reads after it. With `open` at 0
    // the text needs at least 19 characters.
    if (open + kCloseAt >= time.size() || time[open + kSlashAt] != u'/' || time[open + kCloseAt] != u')')
        return std::nullopt;
    const auto start = readTime(time.mid(open + 1, kTimeChars));
    const auto period = readTime(time.mid(open + kSlashAt + 1, kTimeChars));
    if (!start || !period)
        return std::nullopt;
    return ScheduleEntry{*start, *period};
}

QString twoDigitText(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString timeText(int seconds)
{
    // For 32460 the minutes are 32460 / 60 = 541, and 541 % 60 = 1.
    return twoDigitText(seconds / 3600) + u':' + twoDigitText(seconds / 60 % 60) + u':' + twoDigitText(seconds % 60);
}

} // namespace

QList<ScheduleEntry> parseSchedule(const QString &time)
{
    QList<ScheduleEntry> entries;
    for (qsizetype open = time.indexOf(u'('); open >= 0 && entries.size() < kMaxScheduleEntries;
         open = time.indexOf(u'(', open + kCloseAt + 1)) {
        const auto entry = readEntry(time, open);
        // Entries read before a malformed one are kept; whatever follows it is dropped.
        if (!entry)
            break;
        entries.append(*entry);
    }
    // Sorting comes after the limit, so a longer text keeps its first 16 entries as written, not
    // its 16 earliest.
    std::stable_sort(entries.begin(), entries.end(), [](const ScheduleEntry &a, const ScheduleEntry &b) {
        return std::pair(a.start, a.period) < std::pair(b.start, b.period);
    });
    return entries;
}

QString formatSchedule(const QList<ScheduleEntry> &entries)
{
    return dispatcher::FormatGroupSchedule(entries);
}

QString scheduleLine(const ScheduleEntry &entry)
{
    return timeText(entry.start) + QStringLiteral(" / ") + timeText(entry.period);
}

std::optional<ScheduleEntry> scheduleEntryOfFields(const std::array<QString, 6> &fields)
{
    const auto start = secondsOfDay(intOfField(fields[0]), intOfField(fields[1]), intOfField(fields[2]));
    const auto period = secondsOfDay(intOfField(fields[3]), intOfField(fields[4]), intOfField(fields[5]));
    if (!start || !period)
        return std::nullopt;
    return ScheduleEntry{*start, *period};
}

std::array<QString, 6> fieldsOfScheduleEntry(const ScheduleEntry &entry)
{
    return {twoDigitText(entry.start / 3600),  twoDigitText(entry.start / 60 % 60),  twoDigitText(entry.start % 60),
            twoDigitText(entry.period / 3600), twoDigitText(entry.period / 60 % 60), twoDigitText(entry.period % 60)};
}

} // namespace qm::confeditor
