#pragma once

#include "common/config/ombrel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

// What the adapter takes from a flow computer's section [qor<N>] of ombrel.ini for
// its packets and last-record queries: the configuration date, where reading an
// empty archive starts, and the base of the archive index.
namespace qm::adapter {

using QorSection = ombrel::SectionReader<ombrel::Kind::Qor>;

// The date of the device's last configuration: cfg_year (year − 2000, or the full
// year), cfg_month (cfg_mont in older files) and cfg_day, each 1 when missing. A
// month outside 1..12 is taken as 1 and a day outside 1..31 as today's day (the
// month's last when it is shorter), logged once. Nothing when the values still
// make no date (day 31 in April). The packets and the last-record query both take
// the date from here.
std::optional<QDate> configurationDate(const QorSection &section, QDate today);

// Where reading an empty archive of a pipe starts.
struct PipeStart {
    int depth = 0; // BaseDepth
    QDate date;    // start year, month and day

    // The time of the pipe's last row while its table holds none: 00:00 of the
    // first day of the start month with BaseDepth 2, else 00:00 of the day before
    // the configuration date.
    QDateTime time() const;
    // The first day of the start month at the contract hour: the time of a last
    // row whose date cannot be read.
    QDateTime monthStart(QTime contractHour) const;
};

// With BaseDepth 2: YearBase (default this year; below 2000 counts from 2000) and
// MonthBase (default this month; 0 or above 12 gives 1). Otherwise the
// configuration date, moved back into this year when it lies in a later one.
// Nothing when the configuration date is no date.
std::optional<PipeStart> pipeStart(const QorSection &section, QDate today);

// Archive indexes of daily alarm summaries count from 0x1600 on boards 10..14 and
// from 0x5800 on the others.
int indexBase(int board);

} // namespace qm::adapter
