#pragma once

#include "common/config/ombrel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

// Where the archive of a flow computer's run starts while the database holds none
// of it, from the computer's section [qor<N>] of ombrel.ini: the time the database
// adapter answers for an empty table, and the scanner recognises.
namespace qm::ombrel {

// The section's configDate as read (cfg_year: year − 2000, or the full year;
// cfg_month, cfg_mont in older files; cfg_day; each 1 when missing), with the
// corrections that keep the pipe read: a month outside 1..12 is taken as 1 and a day
// outside 1..31 as today's day (the month's last when it is shorter).
DeviceDate correctedConfigurationDate(DeviceDate date, QDate today);
// The date of a corrected configuration date; nothing when its values still make no
// date (day 31 in April).
std::optional<QDate> dateOf(const DeviceDate &date);

// The device's last configuration: the corrected date of the section, or nothing.
std::optional<QDate> configurationDateOf(const SectionReader<Kind::Qor> &section, QDate today);

// Its times are wall-clock readings, as the records' are (common/wallclock.h).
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
std::optional<PipeStart> pipeStart(const SectionReader<Kind::Qor> &section, QDate today);

} // namespace qm::ombrel
