#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

// Hours are grouped by the gas day they belong to: a day runs from its start (the
// pipe's contract hour) to the end time of the next calendar day, so the hours of
// 13.12 before a contract hour of 10:00 are the last ones of the day 12.12. A total
// built from hours tells what of its day no row covers, and the total of a period
// which of its days have no row at all: a sum that misses hours must not pass for
// the day's volume.
//
//   const QDate day = gasDayOf(row.Dat, contractHour);
//   const TimeSpan bounds = gasDaySpan(day, contractHour, contractHour);
//   for (const TimeSpan &hole : uncoveredSpans(bounds, rowsOfTheDay, lastWholeHour(now))) ...
namespace qm::viewer {

// The gas day of a row that starts at `moment`.
QDate gasDayOf(const QDateTime &moment, QTime dayStart);

// A stretch of time from `from` up to `to`, `to` itself not included.
struct TimeSpan {
    QDateTime from;
    QDateTime to;

    bool operator==(const TimeSpan &) const = default;
};

// The gas day `day` from its start to the end time on the next calendar day.
TimeSpan gasDaySpan(QDate day, QTime dayStart, QTime dayEnd);

// The hour in progress is not lacking yet: what counts is up to the last whole hour.
QDateTime lastWholeHour(const QDateTime &now);

// What of `whole` before `until` the spans leave uncovered, in order. The spans come
// in the order of their start; a hole shorter than a minute is none (an operative
// record may end a second before the next one starts).
std::vector<TimeSpan> uncoveredSpans(const TimeSpan &whole, const std::vector<TimeSpan> &covered,
                                     const QDateTime &until);

// Days without a row: from `first` to `last`, both included.
struct DayRun {
    QDate first;
    QDate last;

    bool operator==(const DayRun &) const = default;
};

// The gas days from `first` to `last` that are not among `present` and whose first
// hour had ended by `until`, as runs of consecutive days.
std::vector<DayRun> missingDays(QDate first, QDate last, const std::vector<QDate> &present, QTime dayStart,
                                const QDateTime &until);

// The start and the end of each hole as the time columns show them ("10:00", "00:00").
std::vector<QStringList> holeCells(const std::vector<TimeSpan> &holes);
// The first and the last day of each run as the lists show them ("01.12", "12.12").
std::vector<QStringList> dayRunCells(const std::vector<DayRun> &runs);

// One line of what a total left out: "10:00–00:00, 03:00–04:00", "01.12–12.12, 20.12".
QString holesText(const std::vector<TimeSpan> &holes);
QString dayRunsText(const std::vector<DayRun> &runs);

} // namespace qm::viewer
