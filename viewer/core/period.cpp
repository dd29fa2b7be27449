/*
 * Works out the start, end and caption of the shown period from the selected date and the mode of
 * the view. MesDiap first sets a plain day or month; when a range is wanted and was not asked yet,
 * a dialog may change both ends before the caption is built from them.
 */
#include "viewer/core/period.h"

#include "platform/format/regional.h"
#include "viewer/core/formatting.h"

namespace qm::viewer {

namespace {

// The month range of the controller is captioned in Russian in every language.
const QString kControllerFrom = QStringLiteral(" с ");
const QString kControllerTo = QStringLiteral(" по ");

const ThreeLanguageText kMonthRangeFrom{u" за период с ", u" за перiод с ", u" for period from "};
const ThreeLanguageText kMonthRangeTo{u" по ", u" по ", u" to "};

QString regionalDate(const QDateTime &moment)
{
    return format::shortDateText(moment.date());
}

bool isController(const ViewerState &state)
{
    return state.context.DeviceFamily == FamilyCode::PelmarkController;
}

void dayPeriod(ViewerState &state)
{
    ViewPeriodState &view = state.view;
    // With a contract hour of 10:00, 5 March runs from 10:00 that day to 10:00 on 6 March.
    view.PeriodStart = QDateTime(QDate(view.SelYear, view.SelMonth, view.SelDay), state.context.ContractHour);
    view.PeriodEnd = view.PeriodStart.addDays(1);
}

void monthPeriod(ViewerState &state)
{
    ViewPeriodState &view = state.view;
    view.PeriodStart = QDateTime(QDate(view.SelYear, view.SelMonth, 1), state.context.ContractHour);
    // A calendar month, not a fixed number of days: from 1 February it ends on 1 March at the same
    // hour.
    view.PeriodEnd = view.PeriodStart.addMonths(1);
}

} // namespace

void MesDiap(ViewerState &state, bool rangeChecked, PeriodDialogs &dialogs)
{
    ViewPeriodState &view = state.view;
    const LangTexts &texts = state.texts;
    if (view.DayMode && !rangeChecked) {
        dayPeriod(state);
        view.PeriodCaption = texts.TxtFor + regionalDate(view.PeriodStart);
    } else if (view.DayMode && view.RangeNotAsked) {
        dayPeriod(state);
        dialogs.AskPeriodRange(view.PeriodStart, view.PeriodEnd);
        // Cleared so that the next call for this view keeps the chosen range and does not ask
        // again.
        view.RangeNotAsked = false;
        view.PeriodCaption =
            isController(state)
                ? texts.TxtFrom + FormatDateTimeDots(view.PeriodStart) + texts.TxtTo + FormatDateTimeDots(view.PeriodEnd)
                : texts.TxtForPeriod + texts.TxtFrom + regionalDate(view.PeriodStart) + texts.TxtTo +
                      regionalDate(view.PeriodEnd);
    } else if (view.MonthMode && !rangeChecked && !isController(state)) {
        // A controller skips this branch even without the check mark, so its month view goes on to
        // the range dialog below.
        monthPeriod(state);
        // Month names are indexed from 0: March, month 3, takes entry 2.
        view.PeriodCaption = texts.TxtFor + texts.MonthNames.at(std::size_t(view.SelMonth - 1));
    } else if (view.MonthMode && view.RangeNotAsked) {
        monthPeriod(state);
        dialogs.AskDayRange(view.PeriodStart, view.PeriodEnd);
        view.RangeNotAsked = false;
        view.PeriodCaption =
            isController(state)
                ? kControllerFrom + FormatDateTimeDots(view.PeriodStart) + kControllerTo +
                      FormatDateTimeDots(view.PeriodEnd)
                : inLanguage(kMonthRangeFrom, state.Language) + regionalDate(view.PeriodStart) +
                      inLanguage(kMonthRangeTo, state.Language) + regionalDate(view.PeriodEnd);
    }
}

} // namespace qm::viewer
