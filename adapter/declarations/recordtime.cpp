/*
 * Turns the first bytes of a record into a date and time as its layout describes. The length is
 * checked once, up front, because the byte reads that follow are unchecked.
 */
#include "adapter/declarations/recordtime.h"

#include "common/wallclock.h"

#include <algorithm>

namespace qm::adapter {

namespace {

int byteAt(QByteArrayView record, int offset, std::uint8_t mask)
{
    return offset < 0 ? 0 : static_cast<std::uint8_t>(record[offset]) & mask;
}

} // namespace

int RecordTimeLayout::bytesRead() const
{
    // The highest offset plus one: kMdyHms needs 6 bytes, kYm5 only 2. Absent fields are negative
    // and never win.
    return 1 + std::max({int(year), int(month), int(day), int(hour), int(minute), int(second)});
}

std::optional<QDateTime> recordTime(QByteArrayView record, const RecordTimeLayout &layout, QTime contractHour)
{
    if (record.size() < layout.bytesRead())
        return std::nullopt;
    // An absent day must become 1, as day 0 would make the date invalid.
    const int day = layout.day < 0 ? 1 : byteAt(record, layout.day, layout.dayMask);
    const QDate date(2000 + byteAt(record, layout.year, 0xFF), byteAt(record, layout.month, layout.monthMask), day);
    const QTime time = layout.clock == RecordTimeLayout::Clock::ContractHour
                           ? contractHour
                           : QTime(byteAt(record, layout.hour, layout.hourMask), byteAt(record, layout.minute, 0xFF),
                                   byteAt(record, layout.second, layout.secondMask));
    // Month 13, hour 24 or an invalid contract hour ends here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

} // namespace qm::adapter
