/*
 * Turns the viewer's state into the ordered list of form names and the page orientation of one
 * print job. composeReport branches on the data kind: flow data gets a header, a body, totals,
 * event lists and a footer, while the other kinds get short, mostly fixed lists. The flow body
 * comes either from direct rules for board B and the daily special cases or from a 60-slot table
 * indexed by period, meter kind, density input and calorific option. The functions only read the
 * state and keep nothing between calls, so the same state gives the same job.
 */
#include "viewer/reports/reportcomposite.h"

#include <optional>

namespace qm::viewer::reports {

namespace {

using namespace Qt::StringLiterals;

// Each meter kind owns ten slots, five density inputs times two calorific variants, so three kinds
// fill the 30 slots of a day and the months start at 30. Changing one of these counts shifts the
// slot numbers written in the table below.
constexpr int kMonthSlots = 30;
constexpr int kMeterKinds = 3;
constexpr int kDensityInputs = 5;

// Slots without a form stay null.
constexpr ReportFormTable makeReportFormTable()
{
    // Value initialisation sets each pointer to null, which the lookups test for. The table is
    // built at compile time, so a slot number beyond the array stops the build.
    ReportFormTable table{};
    const auto put = [&table](std::initializer_list<int> indices, const char *form) {
        for (const int slot : indices)
            table[std::size_t(slot)] = form;
    };
    put({0, 20}, "TQR");
    put({1, 3}, "TQR_PLTsg");
    put({2, 4, 22, 24}, "TQR_PL");
    put({6, 26}, "TQR_RFT");
    put({8, 28}, "TQR_RFTPL");
    put({10}, "TQR1");
    put({11, 13}, "TQR1_PLTsg");
    put({12, 14}, "TQR1_PL");
    put({30, 50}, "TQRM");
    put({31, 33}, "TQRM_PLTsg");
    put({32, 34, 52, 54}, "TQRM_PL");
    put({36, 56}, "TQRM_RFT");
    put({38, 58}, "TQRM_RFTPL");
    put({40}, "TQScM");
    put({41, 43}, "TQRScM_PLTsg");
    put({42, 44}, "TQRScM_PL");
    return table;
}

constexpr ReportFormTable kReportFormTable = makeReportFormTable();

bool isBoardB(const PipeContext &context)
{
    return context.BoardModel >= 26 && context.BoardModel <= 29;
}

bool isMireldaFamily(const PipeContext &context)
{
    return context.DeviceFamily == FamilyCode::MireldaProtocol;
}

int energyBits(const PipeContext &context)
{
    // Gives 0 to 3; only the number of set bits matters, not which ones they are.
    return int(context.Cmd8b96Bit1) + int(context.Cmd8b96Bit2) + int(context.Cmd8b96Bit3);
}

bool isFlowKind(char kind)
{
    // Must list the same kinds that composeReport sends to flowReport, because pipeHasReportForm
    // looks for a body only for these.
    return kind == 'd' || kind == 'h' || kind == 'k' || kind == 'r';
}

QString commercialHeader(const ViewerState &state)
{
    if (!state.reports.CommercialHeader)
        return u"THsh"_s;
    const FamilyCode family = state.context.DeviceFamily;
    return family == FamilyCode::Tarvenix || family == FamilyCode::TarvenixCalc ? u"THeadTV"_s : u"THeadF"_s;
}

// The energy bodies of board B by the number of energy bits (3, 2, 1): the
// counter's or the orifice's, of a day or a month.
const char *energyBody(const PipeContext &context, bool monthly)
{
    static constexpr const char *kBodies[2][2][3] = {
        {{"TQRepEnergyDiaf", "TQRepEnergyDiaf2", "TQRepEnergyDiaf1"},
         {"TQRep_Energy", "TQRep_Energy2", "TQRep_Energy1"}},
        {{"TQRepMEnDiaf", "TQRepMEnDiaf2", "TQRepMEnDiaf1"}, {"TQRepMEnSch", "TQRepMEnSch2", "TQRepMEnSch1"}},
    };
    // The bodies are ordered from three bits down to one, so the index is 3 - bits: three bits
    // take column 0, one bit column 2. Zero bits would index past the row and return null first,
    // which tells the caller to choose a plain body. Meter kinds other than 1 share the "Diaf"
    // row.
    const int bits = energyBits(context);
    if (bits == 0)
        return nullptr;
    return kBodies[monthly][context.MeterKind == 1][3 - bits];
}

QString dailyBody(const ViewerState &state)
{
    const PipeContext &context = state.context;
    const bool counter = context.MeterKind == 1;
    // The order of these tests is the priority. Board B with energy bits gets an energy body;
    // without them it falls through to the plain pair below, so DirectReverseMode and the slot
    // table are reached only by other boards.
    if (isBoardB(context))
        if (const char *energy = energyBody(context, false))
            return QLatin1String(energy);
    if (context.B65Flag || isBoardB(context))
        return counter ? u"TQRScM_SCH"_s : u"TQR"_s;
    if (context.DirectReverseMode && counter)
        return u"TQRScM_OSTREV"_s;
    return reportBodyForSlot(reportFormSlot(state, false));
}

// Operative, cycle and hourly data: a month of them prints the summary bodies.
QString periodBody(const ViewerState &state)
{
    const PipeContext &context = state.context;
    const bool monthly = state.view.MonthMode;
    if (!isBoardB(context))
        return reportBodyForSlot(reportFormSlot(state, monthly));
    if (const char *energy = energyBody(context, monthly))
        return QLatin1String(energy);
    static constexpr const char *kPlain[2][2] = {{"TQR", "TQR1"}, {"TQRM", "TQScM"}};
    return QLatin1String(kPlain[monthly][context.MeterKind == 1]);
}

QString flowBody(const ViewerState &state)
{
    // The alternate layout bypasses the energy and board rules and looks up the table with density
    // 0. Kind 'd' keeps the daily half of the table even when MonthMode is set.
    if (state.settings.ICsOption)
        return reportBodyForSlot(reportFormSlot(state, state.view.CurDataKind != 'd' && state.view.MonthMode, false));
    return state.view.CurDataKind == 'd' ? dailyBody(state) : periodBody(state);
}

// The alarm situations and signs of newer firmware; daily data of version 37 also
// need the board's B163 mode.
bool printsAlarmSituations(const ViewerState &state)
{
    const PipeContext &context = state.context;
    if (!isMireldaFamily(context) || state.dailyAlarms.NoDailyAlarms)
        return false;
    if (context.DataVersion >= 38)
        return true;
    // Version 37 on board B prints the situations for hourly data without further conditions, but
    // for kind 'd' only with B163ModeFlag set. Version 36 gets none.
    return context.DataVersion == 37 && isBoardB(context) && (state.view.CurDataKind != 'd' || context.B163ModeFlag);
}

void addTotals(const ViewerState &state, QStringList &forms)
{
    const PipeContext &context = state.context;
    // A Cosvari pipe leaves here whether or not its totals are printed, so the flags tested below
    // have no effect on it.
    if (context.DeviceFamily == FamilyCode::Cosvari) {
        if (state.settings.SutAvOption)
            forms << u"TQNakCV"_s;
        return;
    }
    if (context.NakEnabled || context.B163ModeFlag || context.B65Flag ||
        (context.DirectReverseMode && context.MeterKind == 1))
        forms << u"TQNak"_s;
    if (printsAlarmSituations(state))
        forms << u"TQAvSit"_s << u"TQAvPr"_s;
}

void addLists(const ViewerState &state, QStringList &forms)
{
    if (!state.reports.NoAlarms)
        forms << u"TQAv"_s;
    if (!state.reports.NoInterventions)
        forms << u"TQVm"_s;
    forms << u"TFooter"_s;
}

ReportComposition flowReport(const ViewerState &state)
{
    ReportComposition job;
    const bool alternate = state.settings.ICsOption;
    job.forms << (alternate ? u"THsh"_s : commercialHeader(state));
    // An empty body is left out while the header, lists and footer remain. The job therefore isn't
    // empty in that case, and pipeHasReportForm is what reveals the missing body.
    if (const QString body = flowBody(state); !body.isEmpty())
        job.forms << body;
    if (!alternate)
        addTotals(state, job.forms);
    addLists(state, job.forms);
    return job;
}

// The body follows the daily alarm view that filled the tables it prints.
ReportComposition dailyAlarmReport(const ViewerState &state)
{
    ReportComposition job;
    // Without the commercial header the job stays empty, with no footer either. When no alarm view
    // has run, the job is just the header and the footer.
    if (!state.reports.CommercialHeader)
        return job;
    job.forms << u"THsh"_s;
    switch (state.dailyAlarms.viewRan) {
    case DailyAlarmView::DayAlarm38:
        job.forms << u"TQAvSit"_s;
        break;
    case DailyAlarmView::DayAlarm36:
        job.forms << u"TQDayAvar36"_s;
        job.landscape = true;
        break;
    case DailyAlarmView::DayAlarm:
    case DailyAlarmView::DayAlarmCS:
        job.forms << u"TSutAv"_s;
        break;
    case DailyAlarmView::None:
        break;
    }
    job.forms << u"TFooter"_s;
    return job;
}

ReportComposition eventReport(const ViewerState &state, const QString &list)
{
    return {{commercialHeader(state), list, u"TFooter"_s}};
}

// The passport of ChromReport 0, the summary passport of 1 to 10, nothing above.
std::optional<QString> chromForm(int chromReport, const QString &ownReport, const QString &summaryReport)
{
    // No value means that ChromReport is negative or above 10; the callers turn that into an empty
    // job.
    if (chromReport == 0)
        return ownReport;
    if (chromReport >= 1 && chromReport <= 10)
        return summaryReport;
    return std::nullopt;
}

ReportComposition chromFiveMinuteReport(const ViewerState &state)
{
    if (!state.reports.ChromPassportChosen)
        return {{u"TQSH23"_s}, true};
    const auto passport = chromForm(state.context.ChromReport, u"TQPasport"_s, u"TQPasportD"_s);
    return passport ? ReportComposition{{*passport}} : ReportComposition{};
}

ReportComposition chromDailyReport(const ViewerState &state)
{
    const int chromReport = state.context.ChromReport;
    if (state.reports.ChromPassportChosen) {
        const auto passport = chromForm(chromReport, u"TQPasport"_s, u"TQPasportD"_s);
        return passport ? ReportComposition{{*passport}} : ReportComposition{};
    }
    const auto certificate = chromForm(chromReport, u"TQD23"_s, u"TQSertifD"_s);
    if (!certificate)
        return {};
    // Only the certificate of ChromReport 0 prints in landscape; the summary one for 1 to 10 is
    // portrait.
    return {{*certificate}, chromReport == 0};
}

} // namespace

const ReportFormTable &reportFormTable()
{
    return kReportFormTable;
}

int reportFormSlot(const ViewerState &state, bool monthly, bool withDensity)
{
    const PipeContext &context = state.context;
    const int density = withDensity ? context.DensityInput : 0;
    // The range check keeps a value from spilling into a neighbour's slots: density 5 with meter
    // kind 0 would give 10, the first slot of kind 1. The result is -1 instead, which the lookups
    // answer with an empty string.
    if (context.MeterKind < 0 || context.MeterKind >= kMeterKinds || density < 0 || density >= kDensityInputs)
        return -1;
    const bool calorific = context.CalorificForms && state.settings.TsgOption != 0;
    // For example, a month with meter kind 1, density input 1 and the calorific variant gives 30 +
    // 10 + 2 + 1 = 43, "TQRScM_PLTsg". The largest result is 30 + 20 + 8 + 1 = 59, the last slot.
    return (monthly ? kMonthSlots : 0) + context.MeterKind * 10 + density * 2 + (calorific ? 1 : 0);
}

QString reportFormForSlot(int slot)
{
    if (slot < 0 || slot >= kReportFormSlots || !kReportFormTable[std::size_t(slot)])
        return {};
    return QLatin1String(kReportFormTable[std::size_t(slot)]);
}

QString reportBodyForSlot(int slot)
{
    const QString own = reportFormForSlot(slot);
    // Slot 27 has no form and takes "TQR_RFT" from slot 26; slot 17 finds 16 empty too and stays
    // empty. Slot -1 counts as odd here, since -1 % 2 is -1, and the lookup of -2 is rejected by
    // the range check.
    if (!own.isEmpty() || slot % 2 == 0)
        return own;
    return reportFormForSlot(slot - 1);
}

bool pipeHasReportForm(const ViewerState &state)
{
    // Uses the same flowBody as flowReport, so the answer matches what would be printed. Other
    // kinds return true without a look at their forms.
    return !isFlowKind(state.view.CurDataKind) || !flowBody(state).isEmpty();
}

ReportComposition composeReport(const ViewerState &state)
{
    switch (state.view.CurDataKind) {
    case 'A':
        return {{u"TQAv23"_s}};
    case 'U':
        return {{u"TQVm23"_s}};
    case 'H':
        return {{u"TQSH23"_s}, true};
    case 'M':
        return chromFiveMinuteReport(state);
    case 'D':
        return chromDailyReport(state);
    case 'a':
        return eventReport(state, u"TQAv"_s);
    case 'b':
        return eventReport(state, u"TQBezop"_s);
    case 'u':
        return eventReport(state, u"TQVm"_s);
    case 'c':
        return {{u"ThMgn"_s, u"TQMgnOper"_s, u"TFooter"_s}};
    case 'L':
        return dailyAlarmReport(state);
    case 'd':
    case 'h':
    case 'k':
    case 'r':
        return flowReport(state);
    default:
        return {};
    }
}

} // namespace qm::viewer::reports
