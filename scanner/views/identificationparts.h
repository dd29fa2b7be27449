#pragma once

#include <QString>

#include <array>

class QBoxLayout;
class QLineEdit;
class QPlainTextEdit;

// What the three identification dialogs share: the read-only description and the
// six clock fields.
namespace qm::scanner {

struct DeviceClock {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

// The fields in their order: day, month, year, hour, minute, second.
using ClockFields = std::array<QLineEdit *, 6>;
enum ClockField { kClockDay, kClockMonth, kClockYear, kClockHour, kClockMinute, kClockSecond };

// The description (its "\r\n" line ends shown as lines) into `layout`.
QPlainTextEdit *addDescription(QBoxLayout *layout, const QString &text);

// The clock fields (digits only) showing `clock`, editable when `editable[field]`.
ClockFields addClockFields(QBoxLayout *layout, const DeviceClock &clock, const std::array<bool, 6> &editable);

} // namespace qm::scanner
