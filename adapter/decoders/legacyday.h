#pragma once

#include "adapter/outputs/fixedrecord.h"
#include "adapter/outputs/legacyfiles.h"

#include <QDate>
#include <QTime>

#include <optional>

// The daily file of the older dispatch program holds one LegacyDayRecord per
// metering day, from contract hour to contract hour. Devices that report a day in
// stretches (a stretch ends at each change of the configuration) have their
// stretches merged into the record of the metering day they belong to.
namespace qm::adapter::daily {

// A stretch of a day as the device reports it. The floats keep the device's flag bits.
struct DayStretch {
    QDate date;
    QTime start;
    int endHour = 0;
    int endMinute = 0;
    float volume = 0; // as the device gives it, not divided
    float differential = 0;
    float pressure = 0;
    float temperature = 0;
    float density = 0;
};

// A record of its own for the stretch. Every byte is set: nothing of an earlier
// record carries over.
FixedRecord newDayRecord(const DayStretch &stretch);

// What the daily file gets for the stretch, given its last record: the last
// record with the stretch merged in when the stretch continues its metering day
// (it starts after the contract hour on the record's day, or before it on the next
// day), else a record of its own. Throws std::runtime_error when the last record
// holds no month 1..12 and day 1..31: the file is damaged and is left alone.
LegacyFiles::MonthlyEdit mergeDayStretch(const std::optional<FixedRecord> &last, const DayStretch &stretch,
                                         QTime contractHour);

} // namespace qm::adapter::daily
