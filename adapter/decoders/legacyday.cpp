/*
 * Adds a stretch of a day to the older daily file: it either merges the stretch into the last
 * record or starts a new one. mergeDayStretch writes nothing itself; it returns the record's bytes
 * with a flag that is true when they are the last record merged.
 */
#include "adapter/decoders/legacyday.h"

#include "adapter/outputs/legacylayouts.h"

#include <stdexcept>

namespace qm::adapter::daily {

namespace {

namespace day = legacy::day;

QDate dateOf(const FixedRecord &record)
{
    return QDate(2000 + record.byte(day::year), record.byte(day::month), record.byte(day::day));
}

// Tests the ranges only. 31 February passes, and continuesDay then finds the date invalid, which
// leads to a new record.
void checkNotDamaged(const FixedRecord &last)
{
    const int month = last.byte(day::month);
    const int dayOfMonth = last.byte(day::day);
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        throw std::runtime_error(QStringLiteral("the daily file's last record is damaged (month %1, day %2)")
                                     .arg(month)
                                     .arg(dayOfMonth)
                                     .toStdString());
}

bool continuesDay(const FixedRecord &last, const DayStretch &stretch, QTime contractHour)
{
    const QDate recorded = dateOf(last);
    if (!recorded.isValid())
        return false;
    // A recorded day runs from one contract hour to the next. With 09:00 and a record of 5 May,
    // stretches from 14:00 that day or 03:00 on 6 May continue it; one that starts at exactly
    // 09:00 never does.
    return (stretch.date == recorded && stretch.start > contractHour) ||
           (stretch.date == recorded.addDays(1) && stretch.start < contractHour);
}

void setEnd(FixedRecord &record, const DayStretch &stretch)
{
    record.setByte(day::endHour, std::uint8_t(stretch.endHour));
    record.setByte(day::endMinute, std::uint8_t(stretch.endMinute));
}

// Takes the record by value, so the caller's stays as it was. Start time and density remain those
// of the first stretch.
FixedRecord merged(FixedRecord record, const DayStretch &stretch)
{
    const auto mean = [&record](const RecordField &field, float value) {
        // Stored 10 and new 20 give 15; a further 30 gives 22.5.
        record.setFloat(field, (record.floatValue(field) + value) / 2);
    };
    record.setFloat(day::volume, record.floatValue(day::volume) + stretch.volume);
    mean(day::differential, stretch.differential);
    mean(day::pressure, stretch.pressure);
    mean(day::temperature, stretch.temperature);
    setEnd(record, stretch);
    return record;
}

} // namespace

FixedRecord newDayRecord(const DayStretch &stretch)
{
    FixedRecord record(legacy::LegacyDayRecord);
    record.setByte(day::month, std::uint8_t(stretch.date.month()));
    record.setByte(day::day, std::uint8_t(stretch.date.day()));
    // One byte holds the years 2000 to 2255; dateOf adds the 2000 back.
    record.setByte(day::year, std::uint8_t(stretch.date.year() - 2000));
    record.setFloat(day::volume, stretch.volume);
    record.setByte(day::startHour, std::uint8_t(stretch.start.hour()));
    record.setByte(day::startMinute, std::uint8_t(stretch.start.minute()));
    setEnd(record, stretch);
    record.setFloat(day::differential, stretch.differential);
    record.setFloat(day::pressure, stretch.pressure);
    record.setFloat(day::temperature, stretch.temperature);
    record.setFloat(day::density, stretch.density);
    return record;
}

LegacyFiles::MonthlyEdit mergeDayStretch(const std::optional<FixedRecord> &last, const DayStretch &stretch,
                                         QTime contractHour)
{
    if (!last)
        return {false, newDayRecord(stretch).bytes()};
    // Must come before the dates are compared, so that a damaged record stops the edit and is not
    // followed by a new one.
    checkNotDamaged(*last);
    if (continuesDay(*last, stretch, contractHour))
        return {true, merged(*last, stretch).bytes()};
    return {false, newDayRecord(stretch).bytes()};
}

} // namespace qm::adapter::daily
