/*
 * Answers how much gas flowed in a stretch by sharing volumes downwards: a day's gas goes to its
 * hours by their shares, and an hour's to its ten minutes in equal parts. Stretches given to fix
 * replace the computed values and shrink what their unfixed neighbours share. volumeBetween adds
 * up the largest whole stretches that fit, and gasOf joins that volume with the pressure and
 * temperature at the begin. Nothing is cached, so each answer reflects what has been fixed by the
 * time of the call.
 */
#include "emulators/device/runhistory.h"

#include <algorithm>
#include <utility>

namespace qm::emulators {

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kPiece = 600; // ten minutes
constexpr int kPiecesAnHour = int(kHour / kPiece);

const QDate kDayZero(2000, 1, 1);

// `at` with its date and time of day replaced; its zone kept.
QDateTime moved(const QDateTime &at, const QDate &date, const QTime &time)
{
    QDateTime result = at;
    result.setDate(date);
    result.setTime(time);
    return result;
}

// The start of the stretch of `seconds` (a whole part of an hour) that `at` lies in,
// by the clock's minutes and seconds; also within an hour that a shift of the
// zone's clocks repeats.
QDateTime startWithinHour(const QDateTime &at, int seconds)
{
    const QTime time = at.time();
    // 13:47:20 in steps of 600 is 2840 % 600 = 440 seconds in, so the stretch starts at 13:40:00.
    const qint64 into = (qint64(time.minute()) * 60 + time.second()) % seconds;
    return at.addMSecs(-(into * 1000 + time.msec()));
}

} // namespace

RunHistory::RunHistory(int contractHour, int seed) : m_contractHour(contractHour), m_seed(seed) {}

// The begin must also lie on the grid of its length, or the stretch is dropped. Days are tested
// with addDays, so one of 23 or 25 hours still counts. Fixing the same begin again replaces the
// earlier values.
void RunHistory::fix(const Stretch &stretch, double volume, double pressure, double temperature)
{
    const Fixed fixed{stretch.end, volume, pressure, temperature};
    const qint64 seconds = stretch.begin.secsTo(stretch.end);
    if (stretch.begin == dayStartOf(stretch.begin) && stretch.end == stretch.begin.addDays(1))
        m_days.insert(stretch.begin, fixed);
    else if (seconds == kHour && stretch.begin == hourStartOf(stretch.begin))
        m_hours.insert(stretch.begin, fixed);
    else if (seconds == kPiece && stretch.begin == pieceStartOf(stretch.begin))
        m_pieces.insert(stretch.begin, fixed);
}

void RunHistory::fixTotal(const QDateTime &at, double total) { m_totals.insert(at, total); }

std::optional<double> RunHistory::totalAt(const QDateTime &at) const
{
    // upperBound finds the first total told after `at`, so the one before it may be told at `at`
    // itself, with no gas added.
    auto told = m_totals.upperBound(at);
    if (told == m_totals.cbegin())
        return std::nullopt;
    --told;
    return *told + volumeBetween(told.key(), at);
}

QDateTime RunHistory::dayStartOf(const QDateTime &at) const
{
    // With contract hour 10, 09:59 on 5 March belongs to the day that began at 10:00 on 4 March.
    const QTime start(m_contractHour, 0);
    return moved(at, at.time() < start ? at.date().addDays(-1) : at.date(), start);
}

QDateTime RunHistory::hourStartOf(const QDateTime &at) { return startWithinHour(at, int(kHour)); }

QDateTime RunHistory::pieceStartOf(const QDateTime &at) { return startWithinHour(at, int(kPiece)); }

std::pair<double, int> RunHistory::fixedWithin(const Stretches &stretches, const QDateTime &begin,
                                               const QDateTime &end)
{
    double volume = 0;
    int count = 0;
    // A stretch counts in full by its begin alone; one that begins at `end` is left out.
    for (auto it = stretches.lowerBound(begin); it != stretches.cend() && it.key() < end; ++it) {
        volume += it->volume;
        ++count;
    }
    return {volume, count};
}

long RunHistory::dayNumber(const QDateTime &day) const { return long(kDayZero.daysTo(day.date())) + m_seed; }

double RunHistory::dayVolume(const QDateTime &day) const
{
    if (const auto fixed = m_days.constFind(day); fixed != m_days.cend())
        return fixed->volume;
    // Summing the hours, not taking the day's flow, lets fixed hours count and keeps days of 23 or
    // 25 hours equal to their hours.
    double volume = 0;
    for (QDateTime hour = day; hour < day.addDays(1); hour = hour.addSecs(kHour))
        volume += hourVolume(hour);
    return volume;
}

// An hour of a fixed day carries the day's gas that its fixed hours leave, by its
// share among the hours that are not fixed.
double RunHistory::hourVolume(const QDateTime &hour) const
{
    if (const auto fixed = m_hours.constFind(hour); fixed != m_hours.cend())
        return fixed->volume;
    const QDateTime day = dayStartOf(hour);
    const auto fixedDay = m_days.constFind(day);
    // Without a fixed day there is no sum to keep, so fixed hours leave their neighbours unchanged
    // and alter the day's total instead.
    if (fixedDay == m_days.cend())
        return metering::dayFlow(dayNumber(day)) * metering::hourShare(hour.time().hour());
    double shares = 0;
    for (QDateTime other = day; other < fixedDay->end; other = other.addSecs(kHour)) {
        if (!m_hours.contains(other))
            shares += metering::hourShare(other.time().hour());
    }
    if (shares <= 0)
        return 0;
    // A day of 9750 with hours of 625 and 637.5 fixed leaves 8487.5 for the other hours.
    const double rest = fixedDay->volume - fixedWithin(m_hours, day, fixedDay->end).first;
    return rest * metering::hourShare(hour.time().hour()) / shares;
}

// Ten minutes carry an equal part of what the fixed ten minutes of their hour leave.
double RunHistory::pieceVolume(const QDateTime &piece) const
{
    if (const auto fixed = m_pieces.constFind(piece); fixed != m_pieces.cend())
        return fixed->volume;
    const QDateTime hour = hourStartOf(piece);
    const auto [fixedVolume, fixedCount] = fixedWithin(m_pieces, hour, hour.addSecs(kHour));
    // With all six fixed nothing is left to share, and the division below would be by zero.
    if (fixedCount >= kPiecesAnHour)
        return 0;
    // An hour of 625 with 60 and 70 fixed gives each of the other four 495 / 4 = 123.75.
    return (hourVolume(hour) - fixedVolume) / (kPiecesAnHour - fixedCount);
}

double RunHistory::volumeBetween(const QDateTime &begin, const QDateTime &end) const
{
    double volume = 0;
    // From 09:50 to 12:05 this adds one ten-minute piece, the hours from 10:00 and 11:00, and half
    // the piece from 12:00. An end not after the begin gives 0.
    for (QDateTime at = begin; at < end;) {
        if (at == dayStartOf(at) && at.addDays(1) <= end) {
            volume += dayVolume(at);
            at = at.addDays(1);
        } else if (at == hourStartOf(at) && at.addSecs(kHour) <= end) {
            volume += hourVolume(at);
            at = at.addSecs(kHour);
        } else {
            const QDateTime piece = pieceStartOf(at);
            const QDateTime next = std::min(end, piece.addSecs(kPiece));
            volume += pieceVolume(piece) * double(at.secsTo(next)) / double(kPiece);
            at = next;
        }
    }
    return volume;
}

metering::RunState RunHistory::conditionsAt(const QDateTime &at) const
{
    for (const auto &[stretches, start] : {std::pair{&m_pieces, pieceStartOf(at)}, std::pair{&m_hours, hourStartOf(at)},
                                          std::pair{&m_days, dayStartOf(at)}}) {
        // The first member stays 0 because gasOf uses only the pressure and temperature and
        // supplies the flow itself.
        if (const auto fixed = stretches->constFind(start); fixed != stretches->cend())
            return {0, fixed->pressure, fixed->temperature};
    }
    const metering::RunState day = metering::dayState(dayNumber(dayStartOf(at)));
    return {0, day.pressure, day.temperature};
}

StretchGas RunHistory::gasOf(const Stretch &stretch) const
{
    StretchGas gas;
    const qint64 seconds = stretch.begin.secsTo(stretch.end);
    if (seconds > 0) {
        gas.volume = volumeBetween(stretch.begin, stretch.end);
        gas.flow = gas.volume * double(kHour) / double(seconds);
    } else {
        // The volume of one hour in m3 is also its mean flow in m3/h, so it serves as the flow of
        // a moment.
        gas.flow = hourVolume(hourStartOf(stretch.begin));
    }
    const metering::RunState conditions = conditionsAt(stretch.begin);
    gas.state = metering::stateCarrying(gas.flow, conditions.pressure, conditions.temperature);
    return gas;
}

} // namespace qm::emulators
