/*
 * Builds the heading of a report, a title and a period line, and joins it with a pipe's name into
 * one line. The view's selection is first copied into a ReportPeriod, which BuildReportTitle turns
 * into the pair of texts; ReportPipeLineOf sets the pieces in order, and ReportJobTitle runs the
 * whole chain from the viewer's state. A bad month surfaces as an exception from the month lookup,
 * which ReportJobTitle alone turns into an empty text.
 */
#include "viewer/core/reporttitle.h"

#include "platform/format/printf.h"
#include "viewer/core/viewerstate.h"

#include <stdexcept>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kDailyTitle{u"СУТОЧНЫЙ ОТЧЕТ", u"ДОБОВИЙ ЗВIТ", u"DAILY REPORT"};
constexpr ThreeLanguageText kRangeTitle{u"ОТЧЕТ", u"ЗВIТ", u"REPORT"};
constexpr ThreeLanguageText kMonthlyTitle{u"МЕСЯЧНЫЙ ОТЧЕТ", u"МIСЯЧНИЙ ЗВIТ", u"MONTH REPORT"};
constexpr ThreeLanguageText kFor{u"за ", u"за ", u"for "};
constexpr ThreeLanguageText kYear{u" года", u" року", u" year"};
constexpr ThreeLanguageText kPipePiece{u" по т/пр. ", u" по т/пр. ", u" for pipe "};

const QString &monthOf(const std::array<QString, 12> &names, int month)
{
    // Months count from 1, the array from 0. Month 0 becomes -1, which the cast makes a huge
    // index, so at() throws for it just as for month 13.
    return names.at(static_cast<std::size_t>(month - 1));
}

} // namespace

ReportPeriod SelectedReportPeriod(const ViewPeriodState &view)
{
    ReportPeriod period;
    period.DayMode = view.DayMode;
    period.RangeChosen = view.RangeChosen;
    // The precision pads with a zero: day 5 gives "05".
    period.SelDayText = format::asprintf("%.2d", view.SelDay);
    period.SelMonth = view.SelMonth;
    period.SelYearText = QString::number(view.SelYear);
    period.PeriodCaption = view.PeriodCaption;
    return period;
}

ReportTitles BuildReportTitle(const LangTexts &texts, const ReportPeriod &period)
{
    const UiLanguage language = texts.Language;
    // A range is settled before any month is looked up, so its SelMonth is not checked and cannot
    // throw.
    if (period.RangeChosen)
        return {period.DayMode ? texts.TxtReport : inLanguage(kRangeTitle, language), period.PeriodCaption};
    // The piece brings its own leading blank, " 2012 year" in English, so the month is joined to
    // it directly.
    const QString year = QLatin1Char(' ') + period.SelYearText + inLanguage(kYear, language);
    if (period.DayMode)
        return {inLanguage(kDailyTitle, language), inLanguage(kFor, language) + period.SelDayText + QLatin1Char(' ') +
                                                       monthOf(texts.MonthNamesGenitive, period.SelMonth) + year};
    return {inLanguage(kMonthlyTitle, language),
            inLanguage(kFor, language) + monthOf(texts.MonthNames, period.SelMonth) + year};
}

QString ReportPipeLineOf(const QString &title, const QString &period, const QString &pipeName, UiLanguage language)
{
    return title + u' ' + period + inLanguage(kPipePiece, language) + pipeName;
}

QString ReportJobTitle(const ViewerState &state)
{
    try {
        const ReportTitles titles = BuildReportTitle(state.texts, SelectedReportPeriod(state.view));
        return ReportPipeLineOf(titles.ReportTitle, titles.ReportPeriodText, state.context.CurPipeName, state.Language);
    } catch (const std::out_of_range &) {
        return {};
    }
}

} // namespace qm::viewer
