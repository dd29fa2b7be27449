/*
 * Asks for a period on one shared range dialog, in whole days, from the contract hour, or to the
 * minute. Each method loads the dialog from its two arguments, runs it modally and writes them
 * back only when it is accepted. RangeNotAsked is cleared even when the user cancels.
 */
#include "viewer/mainwindow/perioddialogs.h"

#include "viewer/core/log.h"
#include "viewer/mainwindow/diapazon.h"

#include <QLineEdit>

namespace qm::viewer {

RangeDialogs::RangeDialogs(ViewerState &state, const tarvenix::Tarvenix &ini, TDiapazon &dialog)
    : state_(state), ini_(ini), dialog_(dialog)
{
}

// The end is exclusive outside and inclusive in the dialog: 1 March to 4 March 00:00 is shown as 1
// to 3 March, and choosing 5 March as the last day returns 6 March 00:00.
void RangeDialogs::AskDayRange(QDateTime &start, QDateTime &end)
{
    ViewPeriodState &view = state_.view;
    view.RangeNotAsked = false;
    // Once a range has been chosen, the bounds set earlier are kept.
    if (!view.RangeChosen)
        dialog_.setBounds(start, end.addDays(-1));
    dialog_.setHoursShown(false);
    dialog_.DialogRangeFrom = start;
    dialog_.DialogRangeTo = end.addDays(-1);
    if (dialog_.exec() != QDialog::Accepted)
        return;
    view.RangeChosen = true;
    start = QDateTime(dialog_.DialogRangeFrom.date(), QTime(0, 0));
    end = QDateTime(dialog_.DialogRangeTo.date().addDays(1), QTime(0, 0));
}

void RangeDialogs::AskPeriodRange(QDateTime &start, QDateTime &end)
{
    state_.view.RangeNotAsked = false;
    const QTime contractHour = state_.context.ContractHour;
    // Unlike the other two methods, this one sets the bounds at every call.
    dialog_.setBounds(QDateTime(start.date(), contractHour), QDateTime(end.date(), contractHour));
    dialog_.setHoursShown(true);
    dialog_.DialogRangeFrom = start;
    dialog_.DialogRangeTo = end;
    if (dialog_.exec() != QDialog::Accepted)
        return;
    start = dialog_.DialogRangeFrom;
    end = dialog_.DialogRangeTo;
}

void RangeDialogs::AskHourRange(QDateTime &start, QDateTime &end)
{
    namespace view = tarvenix::view;
    ViewPeriodState &period = state_.view;
    period.RangeNotAsked = false;
    if (!period.RangeChosen) {
        // A time missing from the settings defaults to the range's own. An hour of 25 makes an
        // invalid QTime, and the range's own time is used below.
        const QTime from(ini_.read(view::Hour1, start.time().hour()), ini_.read(view::Min1, start.time().minute()));
        const QTime to(ini_.read(view::Hour2, end.time().hour()), ini_.read(view::Min2, end.time().minute()));
        dialog_.setBounds(QDateTime(start.date(), from.isValid() ? from : start.time()),
                          QDateTime(end.date(), to.isValid() ? to : end.time()));
        dialog_.M2->setEnabled(true);
        dialog_.Y2->setEnabled(true);
    }
    dialog_.setHoursShown(true);
    dialog_.DialogRangeFrom = start;
    dialog_.DialogRangeTo = end;
    if (dialog_.exec() != QDialog::Accepted)
        return;
    tarvenix::Batch times;
    times.write(view::Hour1, dialog_.DialogRangeFrom.time().hour());
    times.write(view::Min1, dialog_.DialogRangeFrom.time().minute());
    times.write(view::Hour2, dialog_.DialogRangeTo.time().hour());
    times.write(view::Min2, dialog_.DialogRangeTo.time().minute());
    // A failed write is only logged: the chosen range still takes effect, just without being
    // remembered.
    if (!ini_.apply(times))
        qCWarning(lcViewer).noquote() << "the range's hours were not written to" << ini_.path();
    period.RangeChosen = true;
    start = dialog_.DialogRangeFrom;
    end = dialog_.DialogRangeTo;
}

} // namespace qm::viewer
