/*
 * Works out from the viewer's state which menu items are enabled and how the report, comparison
 * and graph items are captioned. viewMenuOpening fills an ordered list of item names with flags,
 * the broad group first and the exceptions after it, then takes the report item's text from
 * reportCaption. The state is only read; the outcome is returned for the caller to apply.
 */
#include "viewer/core/viewmenu.h"

#include <QByteArrayView>

#include <initializer_list>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kPassportPrinting{u"Печать паспорта", u"Друк паспорту", u"Passport printing"};
constexpr ThreeLanguageText kObjectReport{u"Отчет по объекту", u"Звiт по об'екту", u"Report about object"};
constexpr ThreeLanguageText kDpComparison{u"Сравнение перепадов", u"Порiвняння перепадiв", u"dP comparison"};
constexpr ThreeLanguageText kFlowComparison{u"Сравнение расходов при РУ", u"Порiвняння витрат при РУ", u"Flow rate comparison under WC"};
constexpr ThreeLanguageText kFlowGraph{u"Расход при РУ", u"Витрата при РУ", u"Flow rate under WC"};

// The view items that the menu enables as it opens.
constexpr std::initializer_list<const char *> kViewItems = {
    "N1",  "N16", "N17", "N18", "N19", "N20",  "N21",            "PopList1Separator", "N45",
    "N48", "N53", "N54", "PopDailyAlarms", "PopCalibration", "PopMonthly"};
// What marked pipes take away besides the view items.
constexpr std::initializer_list<const char *> kMarkedOff = {"N_Graf1", "N_Graf", "Excel1"};
// The items that show one pipe only.
constexpr std::initializer_list<const char *> kPipeOnly = {
    "N18", "N19", "N20", "N21", "PopList1Separator", "Alarms", "Interventions", "N7", "N8",
    "N1Separator1", "N10", "N47", "N48", "N53", "N54"};

// Appends without looking for an earlier entry of the same item, so the order of the calls decides
// the outcome. The entries keep pointers to string literals, which stay valid for the whole run.
void set(ViewMenuOpening &opening, std::initializer_list<const char *> items, bool enabled)
{
    for (const char *item : items)
        opening.enabling.push_back({item, enabled});
}

QString reportCaption(const ViewerState &state, bool rangeChecked)
{
    const LangTexts &texts = state.texts;
    if (state.context.DeviceFamily == FamilyCode::PelmarkController) {
        const char kind = state.view.CurDataKind;
        return kind == 'A' || kind == 'M' || kind == 'U' ? texts.TxtReport
                                                         : inLanguage(kPassportPrinting, state.Language);
    }
    // The hourly, operative and cycle views name the report of an object and of a
    // month themselves, but in the Cosvari layout of the operator's own columns.
    const bool cosvariLayout = state.settings.ICsOption && state.context.DeviceFamily == FamilyCode::Cosvari;
    // Kind 0, before any view, does not match: the view of the literal ends before its closing
    // zero. A pipe in day mode falls through to the period caption below.
    if (QByteArrayView("hrk").contains(state.view.CurDataKind) && !cosvariLayout) {
        if (state.pipe.ObjectSelected)
            return inLanguage(kObjectReport, state.Language);
        if (!state.view.DayMode)
            return texts.TxtReport;
    }
    // A checked range wins over the day or month mode.
    const QString period = rangeChecked ? texts.TxtForPeriod : state.view.DayMode ? texts.TxtForDay : texts.TxtForMonth;
    return texts.TxtReport + QLatin1Char(' ') + period;
}

} // namespace

ViewMenuOpening viewMenuOpening(const ViewerState &state, bool rangeChecked)
{
    ViewMenuOpening opening;
    set(opening, kViewItems, true);
    // Marked pipes take precedence over a selected object, which is then not asked about. With no
    // marks and an object selected, N18 is entered as true and then as false and ends disabled,
    // while N1 stays enabled.
    if (state.pipe.marks.MarkedPipeCount() > 0) {
        set(opening, kViewItems, false);
        set(opening, kMarkedOff, false);
    } else {
        set(opening, kPipeOnly, !state.pipe.ObjectSelected);
    }
    opening.reportCaption = reportCaption(state, rangeChecked);
    const bool dp = state.context.DpFlowmeter;
    opening.dpComparisonCaption = inLanguage(dp ? kDpComparison : kFlowComparison, state.Language);
    opening.dpGraphCaption = dp ? QStringLiteral("dP") : inLanguage(kFlowGraph, state.Language);
    return opening;
}

} // namespace qm::viewer
