#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The device's rule for the change to summer or to winter time: three bytes that
// the system-parameter editors keep in their reply frame and send back with their
// next write.
//
//   byte 0  month 1..12
//   byte 1  bit 7 clear: the day of the month (bits 0..6); bit 7 set: a weekday
//           of the month, bit 6 counting from the month's end, bits 3..5 the
//           weekday 1..7 (1 = Sunday), bits 0..2 the ordinal (1..4 from the
//           start, 1..3 from the end)
//   byte 2  hour 0..23
namespace qm::scanner {

struct TimeChangeRule {
    int month = 0;
    int hour = 0;
    bool relative = false;
    int day = 0;      // of an absolute rule
    int weekday = -1; // WeekdayName index; -1 for bits that name no weekday
    int ordinal = -1; // WeekOrdinalName index (0..2 from the end, 3..6 from the start); -1 for none
};

TimeChangeRule DecodeTimeChangeRule(const std::uint8_t *rule);
// Byte 1 of a relative rule for the WeekOrdinalName and WeekdayName indexes.
std::uint8_t RelativeRuleDay(int ordinal, int weekday);

namespace timechangeid {
enum : int { kRelative = 1201, kWeekday, kOrdinal, kDay, kMonth, kHour };
} // namespace timechangeid

// Edits the three rule bytes at `rule` in place on OK; values out of range keep
// it open without a message. Cancel changes nothing.
class TimeChangeDialog : public QDialog {
    Q_OBJECT
public:
    TimeChangeDialog(QWidget *owner, std::uint8_t *rule, bool winter);

private:
    void showRelative(bool relative);
    void store();

    std::uint8_t *m_rule;
    QCheckBox *m_relative;
    QComboBox *m_weekday, *m_ordinal;
    QLineEdit *m_day, *m_month, *m_hour;
};

// Opens the rule dialog over `owner`, blocking only the owner's window; it
// deletes itself when closed. The dialog, for its callers to watch.
TimeChangeDialog *ShowTimeChangeDialog(QWidget *owner, std::uint8_t *rule, bool winter);

} // namespace qm::scanner
