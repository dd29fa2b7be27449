#pragma once

#include "viewer/core/viewerstate.h"

#include <QDateTime>

// The period of the shown view and its caption, as the views set them before they
// query: a day or a month from the contract hour, or a range that the operator
// chooses once per view.
namespace qm::viewer {

// The dialogs that choose a range; each may change the start and the end.
class PeriodDialogs {
  public:
    virtual ~PeriodDialogs() = default;
    virtual void AskPeriodRange(QDateTime &start, QDateTime &end) = 0;
    virtual void AskDayRange(QDateTime &start, QDateTime &end) = 0;
    // Days, hours and minutes.
    virtual void AskHourRange(QDateTime &start, QDateTime &end) = 0;
};

// Sets PeriodStart, PeriodEnd and PeriodCaption; `rangeChecked` is the check mark
// of "Диапазон". A range already asked for the view changes nothing.
void MesDiap(ViewerState &state, bool rangeChecked, PeriodDialogs &dialogs);

} // namespace qm::viewer
