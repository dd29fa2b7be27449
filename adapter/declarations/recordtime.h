#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QTime>

#include <cstdint>
#include <optional>

// The time of a device record, formed from its first bytes as the record walk
// reads it: a date of year − 2000, month and day, and a time of day from bytes of
// the record or the pipe's contract hour. The layouts differ by kind and firmware,
// so each is declared as data.
namespace qm::adapter {

struct RecordTimeLayout {
    enum class Clock : std::uint8_t { Bytes, ContractHour };

    std::int8_t year;
    std::int8_t month;
    std::int8_t day; // < 0: the first of the month
    std::uint8_t monthMask = 0xFF;
    std::uint8_t dayMask = 0xFF;
    Clock clock = Clock::Bytes;
    std::int8_t hour = -1; // < 0: 0, and so for minute and second
    std::int8_t minute = -1;
    std::int8_t second = -1;
    std::uint8_t hourMask = 0xFF;
    std::uint8_t secondMask = 0xFF;

    // The bytes a record needs to have its time read.
    int bytesRead() const;

    bool operator==(const RecordTimeLayout &) const = default;
};

// The reading of the device's clock (common/wallclock.h); nothing when the record
// is too short or the bytes make no calendar date and time.
std::optional<QDateTime> recordTime(QByteArrayView record, const RecordTimeLayout &layout, QTime contractHour);

namespace timelayouts {
using Clock = RecordTimeLayout::Clock;
// Names tell the byte order of the date (Ymd: year, month, day) and what the time holds.
inline constexpr RecordTimeLayout kYmdHms{0, 1, 2, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5};
inline constexpr RecordTimeLayout kMdyHms{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5};
inline constexpr RecordTimeLayout kMdyHms5{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5, 0x1F};
inline constexpr RecordTimeLayout kMdyHmsSec6{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, 4, 5, 0xFF, 0x3F};
inline constexpr RecordTimeLayout kMdyHm{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, 4};
inline constexpr RecordTimeLayout kMdyH{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3};
inline constexpr RecordTimeLayout kMdyH5{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 3, -1, -1, 0x1F};
inline constexpr RecordTimeLayout kMdy{2, 0, 1};
inline constexpr RecordTimeLayout kMdyContract{2, 0, 1, 0xFF, 0xFF, Clock::ContractHour};
inline constexpr RecordTimeLayout kMd5yContract{2, 0, 1, 0xFF, 0x1F, Clock::ContractHour};
inline constexpr RecordTimeLayout kMd5y{2, 0, 1, 0xFF, 0x1F};
inline constexpr RecordTimeLayout kMd5yHm{2, 0, 1, 0xFF, 0x1F, Clock::Bytes, 3, 4};
inline constexpr RecordTimeLayout kMd5yH{2, 0, 1, 0xFF, 0x1F, Clock::Bytes, 3};
inline constexpr RecordTimeLayout kM5dyH{2, 0, 1, 0x1F, 0xFF, Clock::Bytes, 3};
inline constexpr RecordTimeLayout kYm4dHm{0, 1, 2, 0x0F, 0xFF, Clock::Bytes, 3, 4};
inline constexpr RecordTimeLayout kYm5dH{0, 1, 2, 0x1F, 0xFF, Clock::Bytes, 3};
inline constexpr RecordTimeLayout kYm5dH5{0, 1, 2, 0x1F, 0xFF, Clock::Bytes, 3, -1, -1, 0x1F};
inline constexpr RecordTimeLayout kYm5{0, 1, -1, 0x1F};
inline constexpr RecordTimeLayout kGasComposition{2, 0, 1, 0x0F, 0xFF, Clock::Bytes, 3, 4};
} // namespace timelayouts

} // namespace qm::adapter
