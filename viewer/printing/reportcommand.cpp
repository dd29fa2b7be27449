#include "viewer/printing/reportcommand.h"

#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/apptitle.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"
#include "viewer/printing/reportcommandtexts.h"
#include "viewer/reports/reporttexts.h"

#include <QByteArrayView>

#include <algorithm>
#include <exception>
#include <functional>

namespace qm::viewer::reports {

namespace {

bool isChromatograph(const PipeContext &c)
{
    return c.DeviceFamily == FamilyCode::PelmarkController;
}

bool oneOf(char kind, const char *kinds)
{
    return kind != 0 && QByteArrayView(kinds).contains(kind);
}

// What a command changes for its run and puts back however it ends: the viewer
// busy (the refresh re-runs no view), the report's fill flag, the timers once it
// stopped them, and the selected pipe's context, which the header of an older
// period switches to the firmware of that period.
class ReportScope {
  public:
    ReportScope(ViewerState &state, ReportWindow &window)
        : state_(state), window_(window), busy_(state.view.ReportBusy), filling_(state.reports.ReportFilling),
          context_(state.context)
    {
        state.view.ReportBusy = true;
    }
    ~ReportScope()
    {
        if (timersPaused_)
            window_.resumeTimers();
        state_.context = context_;
        state_.reports.ReportFilling = filling_;
        state_.view.ReportBusy = busy_;
    }
    ReportScope(const ReportScope &) = delete;
    ReportScope &operator=(const ReportScope &) = delete;

    void pauseTimers()
    {
        window_.pauseTimers();
        timersPaused_ = true;
    }

  private:
    ViewerState &state_;
    ReportWindow &window_;
    bool busy_;
    bool filling_;
    PipeContext context_;
    bool timersPaused_ = false;
};

// The pipes concerned belong to more than one flow computer: the members of the
// selected object, or the last members of the marked nodes.
bool mixedComputers(const PipeSelectionState &pipe)
{
    std::vector<int> computers;
    if (pipe.ObjectSelected) {
        for (const NodeMember &member : pipe.nodes.at(pipe.CurNodeIndex).record.members)
            computers.push_back(member.key / 10);
    } else if (pipe.marks.MarkedPipeCount() >= 2) {
        for (int q = 0; q < pipe.marks.MarkedPipeCount(); ++q) {
            const int node = pipe.marks.at(q).nodeIndex;
            if (node < 0 || node >= pipe.nodes.size() || pipe.nodes.at(node).record.members.empty())
                continue;
            computers.push_back(pipe.nodes.at(node).record.members.back().key / 10);
        }
    }
    return std::adjacent_find(computers.begin(), computers.end(), std::not_equal_to<>()) != computers.end();
}

ComposeReport singleForm(const char *name)
{
    return [form = QString::fromLatin1(name)](const ViewerState &) { return ReportComposition{{form}, false}; };
}

} // namespace

ReportCommand::ReportCommand(ReportCommandServices services)
    : services_(std::move(services)), state_(services_.views.state),
      steps_({services_.views, services_.forms, services_.output, services_.ini, services_.textPages, services_.types})
{
}

void ReportCommand::N89Click()
{
    state_.reports.ReportFromHourly = true;
    state_.reports.ReportFromDaily = false;
    PrWind1();
}

void ReportCommand::N90Click()
{
    state_.reports.ReportFromDaily = true;
    state_.reports.ReportFromHourly = false;
    PrWind1();
}

void ReportCommand::PrWind1()
{
    ReportScope scope(state_, services_.window);
    try {
        chooseDataBasis();
        state_.pipe.SelectedNodeIndex = state_.pipe.CurNodeIndex;
        if (!prepareChromatograph())
            return;
        scope.pauseTimers();
        if (state_.view.CurDataKind == 'o') {
            previewForm("TQrepObj");
            return;
        }
        reportOfSelection();
    } catch (const tables::Error &error) {
        informOfError(state_.toldProblems.toTell(error, state_.Language), "a table failed", error.message());
    } catch (const MarginError &error) {
        informOfError(error.told(state_.Language), "a margin is no number", error.message());
    } catch (const std::exception &error) {
        informOfError(QString::fromUtf8(error.what()), "it failed");
    }
}

// A report on hourly or on daily data: as the operator answers, or as the shown
// view is.
void ReportCommand::chooseDataBasis()
{
    ReportWorkState &reports = state_.reports;
    const bool listVisible = services_.window.dataListVisible();
    if (state_.view.DayMode && !listVisible && !isChromatograph(state_.context))
        reports.ReportFromHourly = services_.dialogs.askHourlyData();
    if (listVisible)
        reports.ReportFromHourly = oneOf(state_.view.CurDataKind, "hr");
    reports.ReportFromDaily = !reports.ReportFromHourly;
}

bool ReportCommand::prepareChromatograph()
{
    if (!isChromatograph(state_.context))
        return true;
    const char kind = state_.view.CurDataKind;
    if (kind == 'M') {
        if (!services_.dialogs.askChromDocument())
            return false;
        const bool passport = state_.reports.ChromPassportChosen && state_.context.ChromReport <= 10;
        return !passport || services_.chromDocuments.prepareFiveMinutePassport();
    }
    if (oneOf(kind, "AUH"))
        return true;
    return prepareChromDocuments();
}

// The controller's daily analyses are filled first (the daily view asks the
// presentation here, not inside the view), then the document of its ChromReport.
bool ReportCommand::prepareChromDocuments()
{
    const char kind = state_.view.CurDataKind;
    if (kind != 'D') {
        if (!services_.dialogs.askChromPresentation())
            return false;
        state_.view.AskChromPresentation = false;
        services_.routines.run(QString::fromLatin1(routine::Sytki23));
        // The report is one of the kind asked for; the documents switch to 'D'.
        state_.view.CurDataKind = kind;
    }
    const int chromReport = state_.context.ChromReport;
    if (chromReport < 0 || chromReport > 10)
        return true;
    // TTypeRep23: the passport or the certificate.
    if (!services_.dialogs.askChromDocument())
        return false;
    if (chromReport == 0)
        return services_.chromDocuments.preparePassportOrCertificate();
    return services_.chromDocuments.prepareSummaryPassport();
}

// The report of the shown view or of all pipes concerned (the summary of one flow
// computer among them): one of the two, never both.
void ReportCommand::reportOfSelection()
{
    PipeSelectionState &pipe = state_.pipe;
    if (pipe.CurNodeIndex >= 0 && pipe.CurNodeIndex < pipe.nodes.size())
        pipe.ObjectSelected = pipe.nodes.at(pipe.CurNodeIndex).record.members.size() != 1;
    askSummary();
    routeReport();
}

void ReportCommand::askSummary()
{
    const PipeSelectionState &pipe = state_.pipe;
    state_.reports.SummaryTextOption = false;
    if ((pipe.marks.MarkedPipeCount() > 1 || pipe.ObjectSelected) && !mixedComputers(pipe)) {
        const int answer = ui::messageBox(services_.dialogParent, state_.texts.TxtSummaryQuestion,
                                          QString::fromUtf16(text::ApplicationTitle),
                                          ui::MB_YESNO | ui::MB_ICONQUESTION, state_.Language);
        state_.reports.SummaryTextOption = answer == ui::IDYES;
    }
}

void ReportCommand::routeReport()
{
    ReportWorkState &reports = state_.reports;
    const ViewPeriodState &view = state_.view;
    if (view.GraphShown || isChromatograph(state_.context) || !reports.SummaryTextOption || view.CurDataKind == 'b') {
        reports.ReportFilling = false;
        if (services_.window.dataListVisible()) {
            services_.window.hideDataList();
            PrWind();
            // The operator comes back to the list the report was made of, unless the
            // report closed its view.
            if (state_.view.CurDataKind != 'x')
                services_.window.showDataList();
        } else {
            services_.allPipes.PrWindAll();
        }
        return;
    }
    // The summary of one flow computer, filled through the views without the list.
    reports.ReportFilling = true;
    services_.allPipes.PrWindAll();
}

void ReportCommand::PrWind()
{
    const PipeContext &c = state_.context;
    if (isChromatograph(c)) {
        previewComposite();
        return;
    }
    if (state_.pipe.ObjectSelected || state_.view.GraphShown) {
        previewForm(state_.view.GraphShown ? "TObjRepComp" : "TObjRep");
        return;
    }
    if (!pipeReportReady())
        return;
    warnOfMissingDay();
    const char kind = state_.view.CurDataKind;
    if (oneOf(kind, "dhkr") || c.DeviceFamily == FamilyCode::Cosvari)
        steps_.fillTotalsAndLists(state_.settings.Av1Option, state_.settings.AvVmOption);
    if (state_.settings.TextFileReports && oneOf(kind, "dhr"))
        steps_.writeTextReport();
    else if (!(kind == 'h' && state_.context.DataVersion >= 38))
        previewComposite();
}

// The header data of the pipe and period; a pipe without the rows a commercial
// header needs has no report, and its view is closed.
bool ReportCommand::pipeReportReady()
{
    if (steps_.readHeader())
        return true;
    inform(inLanguage(text::kNoInstantOrStat, state_.Language));
    services_.window.closeView();
    return false;
}

// The newer daily record holds the period's end totals: without the record of the
// day the report is about, the report's totals are not those of the period. The
// operator is told, and the report goes on.
void ReportCommand::warnOfMissingDay()
{
    const ViewPeriodState &view = state_.view;
    if (!oneOf(view.CurDataKind, "dr"))
        return;
    const QDate day = view.DayMode ? view.PeriodStart.date() : view.PeriodEnd.addMSecs(-1).date();
    if (!steps_.lacksDailyRecord(day))
        return;
    if (view.DayMode)
        inform(inLanguage(text::kNoDailyRecord, state_.Language).arg(format::shortDateText(day)));
    else
        inform(inLanguage(text::kNoLastDayOfPeriod, state_.Language));
}

void ReportCommand::previewComposite()
{
    if (!steps_.hasReportForm()) {
        inform(inLanguage(text::kNoReportForm, state_.Language));
        return;
    }
    steps_.job().preview(services_.output);
}

void ReportCommand::previewForm(const char *name)
{
    steps_.job(singleForm(name)).preview(services_.output);
}

void ReportCommand::inform(const QString &text) const
{
    ui::messageBox(services_.dialogParent, text, QString::fromUtf16(text::ApplicationTitle),
                   ui::MB_OK | ui::MB_ICONINFORMATION, state_.Language);
}

void ReportCommand::informOfError(const QString &text, const char *what, const QString &detail) const
{
    qCWarning(lcViewer).noquote() << "the report of kind" << state_.view.CurDataKind << "stopped:" << what << "-"
                                  << (detail.isEmpty() ? text : detail);
    if (!text.isEmpty())
        ui::messageBox(services_.dialogParent, text, QString::fromUtf16(text::ApplicationTitle),
                       ui::MB_OK | ui::MB_ICONERROR, state_.Language);
}

} // namespace qm::viewer::reports
