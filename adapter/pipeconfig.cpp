#include "adapter/pipeconfig.h"

namespace qm::adapter {

namespace {

constexpr int kStartOfMonthDepth = 2;

QDate dateOf(const ombrel::DeviceDate &date)
{
    return QDate(date.year, date.month, date.day);
}

} // namespace

std::optional<QDate> configurationDate(const QorSection &section)
{
    const QDate date = dateOf(section.read(ombrel::qor::configDate));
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
        return PipeStart{depth, QDate(year, month, 1)};
    }
    const std::optional<QDate> configured = configurationDate(section);
    if (!configured)
        return std::nullopt;
    QDate date = *configured;
    if (date.year() > today.year())
        date = QDate(today.year(), date.month(), date.day());
    if (!date.isValid())
        return std::nullopt;
    return PipeStart{depth, date};
}

QDateTime PipeStart::time() const
{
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
