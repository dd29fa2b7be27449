#pragma once

#include <QDateTime>

// The interval of a cycle read as the cycle-request dialog settles it: not before
// the device's hourly archive begins, and not after the last whole hour. Times are
// naive local times held as Qt::UTC, so that no daylight-saving rule moves them.
namespace qm::scanner::app {

struct CycleInterval {
    QDateTime begin;
    QDateTime end;
    bool beginMoved = false;
    bool endMoved = false;
};

// The hour before the current one, by the calendar: at 00:30 on 1 March it is
// 23:00 on the last day of February.
QDateTime lastWholeHour(const QDateTime &now);

CycleInterval settleCycleInterval(const QDateTime &begin, const QDateTime &end, const QDateTime &archiveBegin,
                                  const QDateTime &now);

} // namespace qm::scanner::app
