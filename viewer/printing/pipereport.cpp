/*
 * Turns the filled work tables of one pipe into a printed or text report, keeping its results in
 * the shared viewer state and the work folder rather than in the object. The header is read first,
 * since its outcome decides whether there is a report; totals and event lists follow, and the text
 * pages or the job of forms then read that same work folder. Family, firmware and data kind choose
 * the path at each step.
 */
#include "viewer/printing/pipereport.h"

#include "viewer/core/worktables.h"
#include "viewer/reports/headercreate.h"
#include "viewer/reports/headrep.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/textreportfiles.h"
#include "viewer/views/alarmevents.h"
#include "viewer/views/daily38.h"

namespace qm::viewer::reports {

namespace {

bool isMirelda(const PipeContext &c)
{
    return c.DeviceFamily == FamilyCode::MireldaProtocol;
}

} // namespace

// Looks at version and board only, not at the family: version 37 passes on board 21 and fails on
// board 20.
bool newerDailyView(const PipeContext &context)
{
    return context.DataVersion >= 38 || (context.DataVersion == 37 && context.BoardModel == 21);
}

bool keepsHourlyArchive(const PipeContext &context)
{
    return context.DeviceFamily != FamilyCode::Tarvenix && context.DeviceFamily != FamilyCode::TarvenixCalc;
}

bool keepsNewerDailyRecord(const PipeContext &context)
{
    return isMirelda(context) && newerDailyView(context);
}

PipeReportSteps::PipeReportSteps(PipeReportServices services)
    : services_(std::move(services)), state_(services_.views.state)
{
}

bool PipeReportSteps::readHeader()
{
    // The outcome comes back through the state, not from either call. PeriodStart must already be
    // set, and a caller that needs the selected pipe's context unchanged must save it beforehand,
    // as ReportScope does.
    HeadRep header(services_.views.varpel);
    header.read(state_, state_.view.PeriodStart);
    HeaderCreate(state_, services_.views.work);
    return state_.reports.CommercialHeader;
}

bool PipeReportSteps::lacksDailyRecord(QDate day) const
{
    // The firmware test stands first, so the search runs only for pipes that keep such a record.
    return keepsNewerDailyRecord(state_.context) && !Daily38RecordFound(services_.views, day);
}

// Hourly-kind data 'h' of version 36 gets totals, of version 38 only in the Cosvari family; kinds
// not named here follow the family alone.
bool PipeReportSteps::totalsApply() const
{
    const PipeContext &c = state_.context;
    const bool cosvari = c.DeviceFamily == FamilyCode::Cosvari;
    switch (state_.view.CurDataKind) {
    case 'd':
    case 'r':
        return true;
    case 'h':
        return cosvari || !newerDailyView(c);
    default:
        return cosvari;
    }
}

void PipeReportSteps::fillTotalsAndLists(bool alarmsEnabled, bool interventionsEnabled)
{
    if (totalsApply())
        fillTotals();
    else
        clearTotals();
    fillEventList({alarmsEnabled, 's', "Stroka", "avar", &ReportWorkState::NoAlarms, Av_pr});
    fillEventList({interventionsEnabled, 'u', "Stroka1", "vmesh", &ReportWorkState::NoInterventions, Vm_pr});
}

void PipeReportSteps::fillTotals()
{
    const PipeContext &c = state_.context;
    // With no checks function set, range mode counts as off instead of an empty function being
    // called.
    const bool rangeMode = services_.views.checks && services_.views.checks().range;
    WorkTables &work = services_.views.work;
    // The first match wins: a Mirelda pipe with both DirectReverseMode and NakEnabled goes to
    // NakRepOstrev.
    if (isMirelda(c) && c.DirectReverseMode)
        NakRepOstrev(state_, work, rangeMode);
    else if (isMirelda(c) && (c.NakEnabled || c.B163ModeFlag))
        NakRep(state_, work, rangeMode);
    else if (isMirelda(c) && c.B65Flag)
        SOURep(state_, work);
    else if (c.DeviceFamily == FamilyCode::Cosvari)
        NakRepCV(state_, work);
    else
        clearTotals();
}

void PipeReportSteps::clearTotals()
{
    services_.views.work.Creat('k');
    services_.views.work.Creat('K');
}

void PipeReportSteps::fillEventList(const EventList &list)
{
    // The flag stays false here because the table does hold a line to print.
    if (!list.enabled) {
        // The list prints that it is switched off in the settings.
        tables::Table table = RebuildWorkTable(services_.views.work, list.workKind);
        table.append();
        table.field(list.offField).setString(state_.texts.TxtListsOff);
        table.post();
        state_.reports.*list.nothingListed = false;
        return;
    }
    // Without the live table the fill is not called, and the flag alone tells that nothing is
    // listed.
    if (!services_.views.varpel.exists(QLatin1String(list.liveTable))) {
        state_.reports.*list.nothingListed = true;
        return;
    }
    QList<ViewRow> unshown;
    EventFillParts parts{state_, services_.views.search, services_.views.work, services_.types(), unshown};
    list.fill(parts);
}

void PipeReportSteps::writeTextReport()
{
    const ViewerState &state = state_;
    const QString folder = TextReportFolder(state.folders.WorkDir, QString::fromLatin1(kTextReportsFolder));
    const QString baseName = TextReportBaseName(state.pipe.CurPipeId, state.view.DayMode, state.view.calendarDate);
    const TextReportSources sources{.work = services_.views.work.folder(), .settings = services_.ini};
    WriteTextReport(state, sources, {folder, baseName, 1}, services_.textPages);
}

bool PipeReportSteps::hasReportForm() const
{
    return pipeHasReportForm(state_);
}

ReportJob PipeReportSteps::job(ComposeReport compose) const
{
    // The settings are read here, when the job is made, whereas the text report is handed the
    // reading function itself.
    return ReportJob({state_, services_.forms, services_.ini(), services_.views.work.folder()}, std::move(compose));
}

} // namespace qm::viewer::reports
