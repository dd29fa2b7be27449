#include "viewer/printing/allpipes.h"

#include "platform/format/regional.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/apptitle.h"
#include "viewer/core/log.h"
#include "viewer/core/pipeselection.h"
#include "viewer/printing/allpipestexts.h"
#include "viewer/reports/reporttexts.h"
#include "viewer/reports/textreportfiles.h"

#include <algorithm>
#include <initializer_list>

namespace qm::viewer::reports {

namespace {

constexpr char kSummaryFolder[] = "SumReports";

bool oneOf(FamilyCode family, std::initializer_list<FamilyCode> families)
{
    return std::find(families.begin(), families.end(), family) != families.end();
}

// What a builder changes pipe by pipe and puts back however it ends: the selected
// pipe and its context, the day or month mode, the calendar and the period; then
// the view is closed, as after every report.
class SelectedPipeKept {
  public:
    SelectedPipeKept(ViewerState &state, ReportWindow &window)
        : state_(state), window_(window), context_(state.context), pipeId_(state.pipe.CurPipeId),
          lineText_(state.pipe.CurLineText), objectSelected_(state.pipe.ObjectSelected), view_(state.view),
          filling_(state.reports.ReportFilling)
    {
    }
    ~SelectedPipeKept()
    {
        state_.context = context_;
        state_.pipe.CurPipeId = pipeId_;
        state_.pipe.CurLineText = lineText_;
        state_.pipe.ObjectSelected = objectSelected_;
        ViewPeriodState &view = state_.view;
        view.DayMode = view_.DayMode;
        view.MonthMode = view_.MonthMode;
        view.calendarDate = view_.calendarDate;
        view.SelYear = view_.SelYear;
        view.SelMonth = view_.SelMonth;
        view.SelDay = view_.SelDay;
        view.PeriodStart = view_.PeriodStart;
        view.PeriodEnd = view_.PeriodEnd;
        view.DayStartTime = view_.DayStartTime;
        view.DayEndTime = view_.DayEndTime;
        view.ReportBusy = view_.ReportBusy;
        state_.reports.ReportFilling = filling_;
        window_.closeView();
    }
    SelectedPipeKept(const SelectedPipeKept &) = delete;
    SelectedPipeKept &operator=(const SelectedPipeKept &) = delete;

  private:
    ViewerState &state_;
    ReportWindow &window_;
    PipeContext context_;
    int pipeId_;
    QString lineText_;
    bool objectSelected_;
    ViewPeriodState view_;
    bool filling_;
};

// The day whose daily record a report needs: the last day of a month of daily
// data, else the first day of the period.
QDate dayOfDailyRecord(const ViewPeriodState &view)
{
    return view.CurDataKind == 'd' ? view.PeriodEnd.addMSecs(-1).date() : view.PeriodStart.date();
}

} // namespace

PipeByPipeReports::PipeByPipeReports(PipeByPipeServices services)
    : services_(std::move(services)), state_(services_.report.views.state), steps_(services_.report)
{
}

void PipeByPipeReports::PrWindAll()
{
    SelectedPipeKept kept(state_, services_.window);
    state_.view.ReportBusy = true;
    if (state_.context.DeviceFamily == FamilyCode::PelmarkController) {
        chromatographReport();
        return;
    }
    hourlyAnswer_.reset();
    const QList<PipeOnDate> pipes = pipesConcerned();
    if (state_.reports.SummaryTextOption)
        summaryReport(pipes);
    else
        pipeReports(pipes);
}

void PipeByPipeReports::PrWindAuto(const AutoReportJob &job)
{
    SelectedPipeKept kept(state_, services_.window);
    state_.view.ReportBusy = true;
    state_.reports.ReportFilling = true;
    const int key = job.entry.pipeKey;
    const bool dayMode = job.DayMode();
    const auto hourlyData = [&job, key](const PipeContext &pipe) {
        if (job.entry.letter != '1')
            return false;
        if (keepsHourlyArchive(pipe))
            return true;
        qCInfo(lcViewer).noquote()
            << QStringLiteral("automatic report of pipe %1 reads its operative records: its computer keeps no "
                              "hourly archive")
                   .arg(key);
        return false;
    };
    switch (preparePipe({key, job.reportDate}, dayMode, dayMode, hourlyData)) {
    case Prepared::NoIdentRow:
        qCInfo(lcViewer).noquote() << QStringLiteral("automatic report of pipe %1 skipped: it has no ident row").arg(key);
        return;
    case Prepared::NoHeader:
        qCInfo(lcViewer).noquote()
            << QStringLiteral("automatic report of pipe %1 skipped: its instantaneous values or static parameters are "
                              "missing")
                   .arg(key);
        return;
    case Prepared::Ready:
        break;
    }
    // Without the option both lists say they are off: never the previous report's.
    const bool lists = state_.settings.AvVmOption;
    steps_.fillTotalsAndLists(lists, lists);
    if (!steps_.hasReportForm()) {
        qCInfo(lcViewer).noquote() << QStringLiteral("automatic report of pipe %1 skipped: no report form for it").arg(key);
        return;
    }
    if (steps_.job().print(services_.report.output))
        qCInfo(lcViewer).noquote() << QStringLiteral("automatic report of pipe %1 for %2 printed")
                                          .arg(key)
                                          .arg(job.reportDate.toString(Qt::ISODate));
}

// The members of each marked node on the date it was marked for, when at least
// two are marked; else the members of the selected node on the calendar date.
QList<PipeByPipeReports::PipeOnDate> PipeByPipeReports::pipesConcerned() const
{
    const PipeSelectionState &pipe = state_.pipe;
    QList<PipeOnDate> pipes;
    const auto addMembers = [&](int node, QDate date) {
        if (node < 0 || node >= pipe.nodes.size())
            return;
        for (const NodeMember &member : pipe.nodes.at(node).record.members)
            pipes.append({member.key, date});
    };
    if (pipe.marks.MarkedPipeCount() >= 2) {
        for (int q = 0; q < pipe.marks.MarkedPipeCount(); ++q)
            addMembers(pipe.marks.at(q).nodeIndex, pipe.marks.at(q).date);
    } else {
        const ViewPeriodState &view = state_.view;
        addMembers(pipe.CurNodeIndex, QDate(view.SelYear, view.SelMonth, view.SelDay));
    }
    return pipes;
}

// Reports by days read each pipe's hourly records where its computer keeps them
// apart, whatever the pipe selected in the tree keeps. For the computers that
// keep both kinds (Mirelda of older firmware, Cosvari) the operator chooses, asked
// once a run while no list shows. The Tarvenix families keep no hourly archive at
// all: asking, or reading it, would print an empty day.
bool PipeByPipeReports::hourlyDataOf(const PipeContext &pipe)
{
    if (!state_.view.DayMode && !state_.reports.ReportFromHourly)
        return false;
    if (!keepsHourlyArchive(pipe))
        return false;
    if (pipe.DeviceFamily != FamilyCode::Cosvari &&
        (pipe.DeviceFamily != FamilyCode::MireldaProtocol || newerDailyView(pipe)))
        return true;
    if (!hourlyAnswer_)
        hourlyAnswer_ = !services_.window.dataListVisible() && services_.dialogs.askHourlyData();
    return *hourlyAnswer_;
}

// A chromatograph controller: the daily report of the node's first member.
void PipeByPipeReports::chromatographReport()
{
    const PipeSelectionState &pipe = state_.pipe;
    if (pipe.CurNodeIndex < 0 || pipe.CurNodeIndex >= pipe.nodes.size() ||
        pipe.nodes.at(pipe.CurNodeIndex).record.members.empty())
        return;
    if (!loadPipe(pipe.nodes.at(pipe.CurNodeIndex).record.members.front().key))
        return;
    services_.routines.run(QString::fromLatin1(routine::Sytki23));
    steps_.job().print(services_.report.output);
}

void PipeByPipeReports::pipeReports(const QList<PipeOnDate> &pipes)
{
    for (const PipeOnDate &pipe : pipes)
        reportOnePipe(pipe);
}

void PipeByPipeReports::reportOnePipe(const PipeOnDate &pipe)
{
    const bool dayMode = state_.view.DayMode;
    const bool byHours = dayMode || !state_.reports.ReportFromDaily;
    const auto hourlyData = [this](const PipeContext &member) { return hourlyDataOf(member); };
    if (preparePipe(pipe, dayMode, byHours, hourlyData) != Prepared::Ready) {
        inform(inLanguage(text::kNoInstantOrStatOfPipe, state_.Language).arg(state_.context.CurPipeIdText));
        return;
    }
    const ViewPeriodState &view = state_.view;
    if (steps_.lacksDailyRecord(dayOfDailyRecord(view))) {
        if (view.CurDataKind == 'd') {
            qCInfo(lcViewer).noquote() << QStringLiteral("pipe %1 has no report: its daily record of %2 is missing")
                                              .arg(state_.context.CurPipeIdText)
                                              .arg(dayOfDailyRecord(view).toString(Qt::ISODate));
            return;
        }
        inform(inLanguage(text::kNoAlarmVolumes, state_.Language).arg(format::shortDateText(view.PeriodStart.date())));
    }
    steps_.fillTotalsAndLists(state_.settings.Av1Option, state_.settings.AvVmOption);
    if (state_.settings.TextFileReports)
        steps_.writeTextReport();
    else
        printOrPreview();
}

// The summary of the pipes that have their header rows, the first with the report
// head, the last with the grand totals of them all. However it ends short, no page
// of it stays behind.
void PipeByPipeReports::summaryReport(const QList<PipeOnDate> &pipes)
{
    const QString folder = TextReportFolder(state_.folders.WorkDir, QString::fromLatin1(kSummaryFolder));
    const QString baseName = TextReportBaseName(state_.pipe.CurPipeId, state_.view.DayMode, state_.view.calendarDate);
    const QList<PipeOnDate> reported = pipesWithHeader(pipes);
    if (reported.isEmpty()) {
        qCInfo(lcViewer).noquote() << "the summary report has no pipe with the rows of a header: no page is written";
        return;
    }
    SummaryTextReport summary(state_.reports, {folder, baseName, 1}, int(reported.size()) - 1);
    try {
        writeSummary(summary, reported);
    } catch (...) {
        summary.abandon();
        throw;
    }
}

// The pipes that have an ident row and the rows of a commercial header; the
// operator is told of each other one.
QList<PipeByPipeReports::PipeOnDate> PipeByPipeReports::pipesWithHeader(const QList<PipeOnDate> &pipes)
{
    QList<PipeOnDate> reported;
    for (const PipeOnDate &pipe : pipes) {
        bool ready = loadPipe(pipe.key);
        if (ready) {
            setReportDate(pipe.date, state_.view.DayMode);
            ready = steps_.readHeader();
        }
        if (ready)
            reported.append(pipe);
        else
            inform(inLanguage(text::kNoInstantOrStatOfPipe, state_.Language).arg(state_.context.CurPipeIdText));
    }
    return reported;
}

void PipeByPipeReports::writeSummary(SummaryTextReport &summary, const QList<PipeOnDate> &pipes)
{
    const TextReportSources sources{.work = services_.report.views.work.folder(), .settings = services_.report.ini};
    const bool dayMode = state_.view.DayMode;
    const auto hourlyData = [this](const PipeContext &member) { return hourlyDataOf(member); };
    for (qsizetype k = 0; k < pipes.size(); ++k) {
        if (preparePipe(pipes.at(k), dayMode, dayMode, hourlyData) != Prepared::Ready) {
            // Its rows went since it was looked at: the totals would not be of every pipe.
            summaryAbandoned(inLanguage(text::kNoInstantOrStatOfPipe, state_.Language).arg(state_.context.CurPipeIdText),
                             summary);
            return;
        }
        const ViewPeriodState &view = state_.view;
        const QDate day = dayOfDailyRecord(view);
        if (steps_.lacksDailyRecord(day)) {
            const ThreeLanguageText &message =
                view.CurDataKind == 'd' ? text::kSummaryNoLastDay : text::kSummaryNoDailyRecord;
            summaryAbandoned(inLanguage(message, state_.Language).arg(format::shortDateText(day)), summary);
            return;
        }
        // The summary's pages hold the lists only with the option.
        const bool lists = state_.settings.AvVmOption;
        steps_.fillTotalsAndLists(lists, lists);
        summary.WriteSummaryTextReport(state_, sources, k == 0, k == pipes.size() - 1, services_.report.textPages);
    }
}

void PipeByPipeReports::summaryAbandoned(const QString &message, SummaryTextReport &summary)
{
    inform(message);
    if (!summary.abandon())
        qCWarning(lcViewer).noquote() << "a page file of the abandoned summary report stays in"
                                      << summary.pages().folder;
}

PipeByPipeReports::Prepared PipeByPipeReports::preparePipe(const PipeOnDate &pipe, bool dayMode, bool byHours,
                                                           const HourlyDataOf &hourlyData)
{
    if (!loadPipe(pipe.key))
        return Prepared::NoIdentRow;
    setReportDate(pipe.date, dayMode);
    fillWorkTables(byHours, byHours && hourlyData(state_.context));
    return steps_.readHeader() ? Prepared::Ready : Prepared::NoHeader;
}

// Its options and identification, read as a selection in the tree reads them.
bool PipeByPipeReports::loadPipe(int key)
{
    PipeSelection selection(state_, services_.report.views.varpel, services_.ombrel, &services_.identifier);
    return selection.selectPipe(key) == PipeSelection::Outcome::Selected;
}

void PipeByPipeReports::setReportDate(QDate date, bool dayMode)
{
    ViewPeriodState &view = state_.view;
    view.DayMode = dayMode;
    view.MonthMode = !dayMode;
    view.calendarDate = date;
    view.SelYear = date.year();
    view.SelMonth = date.month();
    view.SelDay = date.day();
    // The views set the period of the rows they find; a view without its live
    // table leaves it, and the report is still about this date.
    const QDate first = dayMode ? date : QDate(date.year(), date.month(), 1);
    view.PeriodStart = QDateTime(first, QTime(0, 0));
    view.PeriodEnd = dayMode ? view.PeriodStart.addDays(1) : view.PeriodStart.addMonths(1);
}

void PipeByPipeReports::fillWorkTables(bool byHours, bool hourlyData)
{
    // A view without its live table fills nothing: the report then prints no rows
    // and no alarm situations, never the previous pipe's.
    for (const char kind : {'g', 'i', 'z'})
        services_.report.views.work.Creat(kind);
    ViewPeriodState &view = state_.view;
    if (byHours) {
        view.CurDataKind = hourlyData ? 'r' : 'h';
        services_.routines.run(QString::fromLatin1(routine::hour));
        return;
    }
    view.CurDataKind = 'd';
    const PipeContext &c = state_.context;
    const bool newer = !oneOf(c.DeviceFamily, {FamilyCode::TarvenixCalc, FamilyCode::Cosvari}) && newerDailyView(c);
    services_.routines.run(QString::fromLatin1(newer ? routine::Sytki38 : routine::sytki));
}

void PipeByPipeReports::printOrPreview()
{
    if (!steps_.hasReportForm()) {
        inform(inLanguage(text::kNoReportForm, state_.Language));
        return;
    }
    if (services_.window.dataListVisible())
        steps_.job().preview(services_.report.output);
    else
        steps_.job().print(services_.report.output);
}

void PipeByPipeReports::inform(const QString &text) const
{
    ui::messageBox(services_.dialogParent, text, QString::fromUtf16(text::ApplicationTitle),
                   ui::MB_OK | ui::MB_ICONINFORMATION, state_.Language);
}

} // namespace qm::viewer::reports
