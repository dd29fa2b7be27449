/*
 * Turns a flow computer's section into the start of its archive. pipeStart takes the start month
 * directly when the depth is 2; otherwise it corrects the stored configuration date, checks it and
 * limits its year. PipeStart then derives its times from the date kept.
 */
#include "common/config/pipestart.h"

#include "common/wallclock.h"

#include <algorithm>

namespace qm::ombrel {

namespace {

constexpr int kStartOfMonthDepth = 2;

} // namespace

// January has every day 1..31, so a corrected month never makes the day impossible.
DeviceDate correctedConfigurationDate(DeviceDate date, QDate today)
{
    if (date.month < 1 || date.month > 12)
        date.month = 1;
    // The month must be corrected first, since the fallback day depends on its length: month 4
    // with today the 31st gives 30. A stored 31 in April passes unchanged, and dateOf rejects it.
    if (date.day < 1 || date.day > 31)
        date.day = std::min(today.day(), QDate(date.year, date.month, 1).daysInMonth());
    return date;
}

std::optional<QDate> dateOf(const DeviceDate &date)
{
    const QDate made(date.year, date.month, date.day);
    if (!made.isValid())
        return std::nullopt;
    return made;
}

std::optional<QDate> configurationDateOf(const SectionReader<Kind::Qor> &section, QDate today)
{
    return dateOf(correctedConfigurationDate(section.read(qor::configDate), today));
}

std::optional<PipeStart> pipeStart(const SectionReader<Kind::Qor> &section, QDate today)
{
    const int depth = section.read(qor::BaseDepth);
    // This branch never reads configDate, so an impossible one cannot stop it.
    if (depth == kStartOfMonthDepth) {
        const int year = section.read(qor::YearBase, today.year());
        int month = section.read(qor::MonthBase, today.month());
        if (month < 1 || month > 12)
            month = 1;
        return PipeStart{depth, QDate(year, month, 1)};
    }
    const std::optional<QDate> configured = configurationDateOf(section, today);
    if (!configured)
        return std::nullopt;
    QDate date = *configured;
    if (date.year() > today.year())
        date = QDate(today.year(), date.month(), date.day());
    // Moving the year can break a leap day: 29 February 2028 moved to 2027 is no date.
    if (!date.isValid())
        return std::nullopt;
    return PipeStart{depth, date};
}

QDateTime PipeStart::time() const
{
    // Configured on 1 March 2025, the other depths give 28 February at 00:00.
    return wallClock(depth == kStartOfMonthDepth ? date : date.addDays(-1), QTime(0, 0));
}

QDateTime PipeStart::monthStart(QTime contractHour) const
{
    return wallClock(QDate(date.year(), date.month(), 1), contractHour);
}

} // namespace qm::ombrel
