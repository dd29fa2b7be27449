#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"
#include "viewer/printing/reportjob.h"
#include "viewer/reports/textreport.h"
#include "viewer/views/eventfill.h"
#include "viewer/views/viewframe.h"

#include <QDate>

#include <functional>

// The steps of one pipe's printed report after its view has filled the work
// tables, shared by the report of the shown view and the builders that report
// pipe after pipe: the header, the check of the newer daily record, the period
// totals, the alarm and intervention lists, the text pages and the job of forms.
//
//   PipeReportSteps steps(services);
//   if (steps.readHeader()) { steps.fillTotalsAndLists(a, v); steps.job().print(output); }
namespace qm::viewer::reports {

struct PipeReportServices {
    // The viewer's state, the live tables, the work tables and the searches.
    ViewServices &views;
    const ReportFormRegistry &forms;
    ReportOutput &output;
    // Tarvenix.ini read afresh for every job and text report.
    std::function<tarvenix::Tarvenix()> ini;
    TextPagesViewer &textPages;
    // The "Types" database of the event texts.
    std::function<tables::Database()> types;
};

// The Mirelda firmware that keeps the newer daily record (38 and above, 37 on
// board 21), whose record of a day holds the totals a report of it needs.
bool keepsNewerDailyRecord(const PipeContext &context);

// The firmware whose daily view is the newer one: 38 and above, 37 on board 21.
bool newerDailyView(const PipeContext &context);

// The pipe's computer keeps an hourly archive: every family but Tarvenix, whose
// computers keep operative records only.
bool keepsHourlyArchive(const PipeContext &context);

class PipeReportSteps {
  public:
    explicit PipeReportSteps(PipeReportServices services);

    // HeadRep and HeaderCreate for the shown period: false when the pipe lacks the
    // mgnov or stat row that a commercial header needs.
    bool readHeader();

    // The pipe has no newer daily record of `day` (false for firmware without one).
    bool lacksDailyRecord(QDate day) const;

    // The period totals apply to daily and hourly data, to operative data of the
    // firmware that keeps no daily record of its own, and to every report of the
    // Cosvari family.
    bool totalsApply() const;

    // What a flow report prints besides its rows, never the tables of the report
    // before it: the totals filled where they apply and emptied elsewhere; the alarm
    // and the intervention list filled from the live table when enabled (left out
    // when the table is missing), else one line saying they are off.
    void fillTotalsAndLists(bool alarmsEnabled, bool interventionsEnabled);

    // The text report of the pipe and calendar date into "TextReports".
    void writeTextReport();

    // Whether the pipe's report has a flow body (see pipeHasReportForm).
    bool hasReportForm() const;
    ReportJob job(ComposeReport compose = composeReport) const;

    const PipeReportServices &services() const { return services_; }

  private:
    // The totals builder of the pipe's family and options; a pipe that none applies
    // to gets empty totals tables.
    void fillTotals();
    void clearTotals();

    struct EventList {
        bool enabled;
        char workKind;
        const char *offField;
        const char *liveTable;
        bool ReportWorkState::*nothingListed;
        void (*fill)(EventFillParts &);
    };
    void fillEventList(const EventList &list);

    PipeReportServices services_;
    ViewerState &state_;
};

} // namespace qm::viewer::reports
