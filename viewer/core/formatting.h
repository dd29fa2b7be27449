#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

// Dates, times, durations and measured values as the viewer writes them in its
// filters, lists and reports.
namespace qm::viewer {

// What a list or report shows in place of a value it has not got: one that was not
// read, or a count that no whole number holds (a float from a broken record), which
// printed as 0 would pass for a value.
inline const QString kMissingValue = QStringLiteral("-");

// The fixed forms of the bounds of a filter: "dd.mm.yyyy hh:mm:ss", "dd.mm.yyyy" and
// "hh:mm:ss", with the seconds truncated, not rounded.
QString FormatDateTimeDots(const QDateTime &moment);
QString FormatDateDots(QDate date);
QString FormatTimeColons(QTime time);
// "hh:mm" of the views' time columns.
QString FormatHourMinuteColons(QTime time);

// What the views call the first 5 characters of the short date and of the time text:
// the day and the month in the order and with the separator of the regional short
// date ("05.03" in Russia, "3/5" in the United States), and hours and minutes in the
// regional time format ("09:30", "9:30 AM").
QString DayMonthText(QDate date);
QString HourMinuteText(QTime time);

// A duration "hh:mm:ss"; the hours are not limited to 24 ("25:01:01").
QString SecondsToHms(std::int32_t seconds);
// The whole seconds of a value read as a float; kMissingValue for one that is not a
// number or lies beyond 32 bits.
QString SecondsToHms(double seconds);

// The whole seconds as in SecondsToHms, followed by ".5" when the fraction is 0.49
// or more (a device counts alarm times in half seconds); kMissingValue for a value
// that is not a number or lies beyond 32 bits.
QString SecondsToHmsHalf(double seconds);

// A whole number as digits, kMissingValue for none (what platform/numbers makes of
// a float that no whole number holds).
QString WholeNumberText(std::optional<qint64> number);

// A value with the decimals its size gets (format::DecimalsByMagnitude of the value
// itself, so that every negative value gets one decimal) and the regional decimal
// separator; a value that is not a finite number gives "0".
QString FormatByMagnitude(double value);

} // namespace qm::viewer
