#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QDateEdit;

// The calendar of the main window takes a date as the operator types it. After a
// click anywhere in the field, Ctrl+A or Home the first key begins a new date in
// place of the one shown; End goes on after the date shown; Backspace takes back the
// last character (after a click or Ctrl+A, everything). Letters are no part of a
// date. The date is read whole, on Enter, on any other key or when the focus leaves
// the field, for each date taken re-runs the view, whose list then takes the focus;
// Escape, or a text that names no day, gives back the date shown before.
namespace qm::viewer {

// The day that `typed` means, its numbers read in the order of the regional short
// date format `format` and the parts not typed taken from `shown`: one number is the
// day, two the day and the month, three the whole date. Any character but a digit
// parts the numbers; digits alone are read as two-digit days and months ("0703",
// "070324", "07032024"). A year of one or two digits is one of 2000 to 2099. No date
// for a text that names no day of the calendar.
std::optional<QDate> typedDate(const QString &typed, QDate shown, const QString &format);

// The calendar shows its dates in the regional short date format and takes them as
// typed above.
void takeTypedDates(QDateEdit &calendar);

} // namespace qm::viewer
