#pragma once

#include "common/config/tarvenix.h"
#include "viewer/core/period.h"

// The three period dialogs that the views and the period caption ask, all on the
// one range dialog, which keeps what was entered last.
namespace qm::viewer {

class TDiapazon;

class RangeDialogs : public PeriodDialogs {
  public:
    RangeDialogs(ViewerState &state, const tarvenix::Tarvenix &ini, TDiapazon &dialog);

    // Whole days: the last day is shown, the end is the day after it at 00:00.
    void AskDayRange(QDateTime &start, QDateTime &end) override;
    // Days and hours from the contract hour; RangeChosen stays as it is.
    void AskPeriodRange(QDateTime &start, QDateTime &end) override;
    // Days, hours and minutes, the times remembered in [view] Hour1, Min1, Hour2, Min2.
    void AskHourRange(QDateTime &start, QDateTime &end) override;

  private:
    ViewerState &state_;
    const tarvenix::Tarvenix &ini_;
    TDiapazon &dialog_;
};

} // namespace qm::viewer
