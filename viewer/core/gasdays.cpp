/*
 * Works out which parts of a gas day, and which gas days of a period, have no row, and writes them
 * as text. uncoveredSpans and missingDays both stop at a given moment, so nothing later is
 * reported. Their results pass through holeCells or dayRunCells as pairs of texts, which joined
 * puts into one line.
 */
#include "viewer/core/gasdays.h"

#include "viewer/core/formatting.h"

#include <algorithm>

namespace qm::viewer {

namespace {

constexpr qint64 kShortestHoleSeconds = 60;
const QString kRangeDash = QStringLiteral("\u2013");

// A run of one day is named by its day alone; a hole always by both ends.
QString joined(const std::vector<QStringList> &pairs, bool singleNamedOnce)
{
    QStringList parts;
    for (const QStringList &pair : pairs)
        parts.append(singleNamedOnce && pair.front() == pair.back() ? pair.front() : pair.join(kRangeDash));
    return parts.join(QStringLiteral(", "));
}

} // namespace

QDate gasDayOf(const QDateTime &moment, QTime dayStart)
{
    return moment.time() < dayStart ? moment.date().addDays(-1) : moment.date();
}

TimeSpan gasDaySpan(QDate day, QTime dayStart, QTime dayEnd)
{
    return {QDateTime(day, dayStart), QDateTime(day.addDays(1), dayEnd)};
}

QDateTime lastWholeHour(const QDateTime &now)
{
    return QDateTime(now.date(), QTime(now.time().hour(), 0));
}

std::vector<TimeSpan> uncoveredSpans(const TimeSpan &whole, const std::vector<TimeSpan> &covered,
                                     const QDateTime &until)
{
    std::vector<TimeSpan> holes;
    const QDateTime end = std::min(whole.to, until);
    const auto addHole = [&holes](const QDateTime &from, const QDateTime &to) {
        // A span that starts at or before the cursor gives a length of zero or less, which this
        // test drops along with the holes that are too short.
        if (from.secsTo(to) >= kShortestHoleSeconds)
            holes.push_back({from, to});
    };
    QDateTime cursor = whole.from;
    for (const TimeSpan &span : covered) {
        if (cursor >= end)
            break;
        addHole(cursor, std::min(span.from, end));
        // A span that ends inside an earlier one must not pull the cursor back, or time already
        // covered would be reported as a hole.
        cursor = std::max(cursor, span.to);
    }
    addHole(cursor, end);
    return holes;
}

std::vector<DayRun> missingDays(QDate first, QDate last, const std::vector<QDate> &present, QTime dayStart,
                                const QDateTime &until)
{
    std::vector<DayRun> runs;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // With a start of 10:00 a day can count as missing once `until` reaches 11:00. The days
        // ascend, so the first one too recent ends the search.
        if (QDateTime(day, dayStart).addSecs(3600) > until)
            break;
        if (std::find(present.begin(), present.end(), day) != present.end())
            continue;
        if (!runs.empty() && runs.back().last.addDays(1) == day)
            runs.back().last = day;
        else
            runs.push_back({day, day});
    }
    return runs;
}

std::vector<QStringList> holeCells(const std::vector<TimeSpan> &holes)
{
    std::vector<QStringList> cells;
    for (const TimeSpan &hole : holes)
        cells.push_back({FormatHourMinuteColons(hole.from.time()), FormatHourMinuteColons(hole.to.time())});
    return cells;
}

std::vector<QStringList> dayRunCells(const std::vector<DayRun> &runs)
{
    std::vector<QStringList> cells;
    for (const DayRun &run : runs)
        cells.push_back({DayMonthText(run.first), DayMonthText(run.last)});
    return cells;
}

QString holesText(const std::vector<TimeSpan> &holes)
{
    return joined(holeCells(holes), false);
}

QString dayRunsText(const std::vector<DayRun> &runs)
{
    return joined(dayRunCells(runs), true);
}

} // namespace qm::viewer
