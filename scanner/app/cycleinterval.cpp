/*
 * Compares each bound with its own limit, replaces it when it lies outside and flags the change; a
 * bound equal to its limit stays.
 */
#include "scanner/app/cycleinterval.h"

namespace qm::scanner::app {

QDateTime lastWholeHour(const QDateTime &now)
{
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    // At 14:37 the hour is 14:00 and the result 13:00.
    return hour.addSecs(-3600);
}

CycleInterval settleCycleInterval(const QDateTime &begin, const QDateTime &end, const QDateTime &archiveBegin,
                                  const QDateTime &now)
{
    CycleInterval interval{begin, end};
    if (begin < archiveBegin) {
        interval.begin = archiveBegin;
        interval.beginMoved = true;
    }
    const QDateTime latest = lastWholeHour(now);
    if (end > latest) {
        interval.end = latest;
        interval.endMoved = true;
    }
    return interval;
}

} // namespace qm::scanner::app
