#pragma once

class QDateEdit;

// The calendar of the main window takes a date typed as the original's date picker
// did: in the regional short date format; a click selects the day, month or year
// under it, so that digits replace that part; a part typed full goes on to the next
// one by itself, and the separator typed after it ("05.03.2024") is then no further
// step; the date is taken whole, on Enter or when the focus leaves the field, for
// each digit taken would re-run the view, whose list then takes the focus.
namespace qm::viewer {

void takeTypedDates(QDateEdit &calendar);

} // namespace qm::viewer
