/*
 * Turns the date settings of a flow computer's section into the point where reading an empty
 * archive starts. configurationDate reads the date, repairs what can be repaired and logs each
 * repair once; pipeStart uses it unless BaseDepth is 2, when the start is a month of its own
 * settings. The resulting PipeStart keeps the depth, because time() needs it to choose between the
 * date itself and the day before.
 */
#include "adapter/pipeconfig.h"

#include "adapter/log.h"

#include <mutex>
#include <set>
#include <tuple>

namespace qm::adapter {

namespace {

constexpr int kStartOfMonthDepth = 2;

// A month outside 1..12 becomes January, which has every day 1..31, and a day
// outside 1..31 becomes today's day, within the month: the pipe keeps being read.
ombrel::DeviceDate corrected(ombrel::DeviceDate date, QDate today)
{
    // The month is put right first, since the day below is limited by that month's length.
    if (date.month < 1 || date.month > 12)
        date.month = 1;
    if (date.day < 1 || date.day > 31)
        date.day = std::min(today.day(), QDate(date.year, date.month, 1).daysInMonth());
    return date;
}

// Once for each section and each wrong pair of values, however often it is read.
void logCorrection(const QString &section, const ombrel::DeviceDate &read, const ombrel::DeviceDate &used)
{
    static std::mutex mutex;
    static std::set<std::tuple<QString, int, int>> logged;
    {
        std::lock_guard lock(mutex);
        // The insert fails for a pair already logged. The lock covers only the set and is released
        // before the message is written.
        if (!logged.emplace(section, read.month, read.day).second)
            return;
    }
    qCWarning(lcAdapter).noquote() << QStringLiteral(
                                          "[%1] cfg_month %2, cfg_day %3 make no date: the configuration date is taken as %4")
                                          .arg(section)
                                          .arg(read.month)
                                          .arg(read.day)
                                          .arg(QDate(used.year, used.month, used.day).toString(Qt::ISODate));
}

} // namespace

std::optional<QDate> configurationDate(const QorSection &section, QDate today)
{
    const ombrel::DeviceDate read = section.read(ombrel::qor::configDate);
    const ombrel::DeviceDate used = corrected(read, today);
    if (used != read)
        logCorrection(section.name(), read, used);
    const QDate date(used.year, used.month, used.day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<PipeStart> pipeStart(const QorSection &section, QDate today)
{
    const int depth = section.read(ombrel::qor::BaseDepth);
    if (depth == kStartOfMonthDepth) {
        const int year = section.read(ombrel::qor::YearBase, today.year());
        int month = section.read(ombrel::qor::MonthBase, today.month());
        if (month < 1 || month > 12)
            month = 1;
        // The configuration date is not read on this path, so a wrong one does not matter here.
        return PipeStart{depth, QDate(year, month, 1)};
    }
    const std::optional<QDate> configured = configurationDate(section, today);
    if (!configured)
        return std::nullopt;
    QDate date = *configured;
    if (date.year() > today.year())
        date = QDate(today.year(), date.month(), date.day());
    // Changing the year can lose the day: 29 February 2028 moved into 2027 is no date, and there
    // is then no start.
    if (!date.isValid())
        return std::nullopt;
    return PipeStart{depth, date};
}

QDateTime PipeStart::time() const
{
    // A configuration date of 1 March 2024 gives 29 February 2024, 00:00, so the whole
    // configuration day lies after it.
    return QDateTime(depth == kStartOfMonthDepth ? date : date.addDays(-1), QTime(0, 0));
}

QDateTime PipeStart::monthStart(QTime contractHour) const
{
    return QDateTime(QDate(date.year(), date.month(), 1), contractHour);
}

int indexBase(int board)
{
    return board >= 10 && board <= 14 ? 0x1600 : 0x5800;
}

} // namespace qm::adapter
