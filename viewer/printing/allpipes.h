#pragma once

#include "common/config/ombrel.h"
#include "viewer/core/viewroutines.h"
#include "viewer/printing/pipereport.h"
#include "viewer/printing/reportcommand.h"
#include "viewer/reports/autoreports.h"

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

class QWidget;

namespace qm::viewer {
class PipeIdentifier;
}

// The reports made pipe after pipe: those of every pipe of the selected object or
// of the pipes marked in the tree, each over its own date (or the summary text
// report of them all), and the automatic reports the dispatcher asks for. Each
// pipe is reported with its own [qor<N>] options and identification, read as a
// selection in the tree reads them; when a builder ends, the selected pipe, its
// context, the day or month mode and the calendar are as they were, and the view
// is closed.
//
//   PipeByPipeReports builder(services);
//   builder.PrWindAll();               // from the report command
//   builder.PrWindAuto(job);           // for each queued automatic report
namespace qm::viewer::reports {

struct PipeByPipeServices {
    PipeReportServices report;
    const ViewRoutines &routines;
    ReportWindow &window;
    ReportDialogs &dialogs;
    // The identification of each reported pipe and the file of its options.
    PipeIdentifier &identifier;
    ombrel::Ombrel ombrel;
    // The owner of the message boxes.
    QWidget *dialogParent = nullptr;
};

class PipeByPipeReports final : public AllPipesReport {
  public:
    explicit PipeByPipeReports(PipeByPipeServices services);

    // The reports of the pipes concerned: previewed while the data list shows,
    // printed without preview while it is hidden, or written as text pages; with
    // SummaryTextOption one summary text report of them all.
    void PrWindAll() override;

    // One automatic report, printed without preview. It shows no message: a pipe
    // without an ident row or without a commercial header is skipped with a log line.
    void PrWindAuto(const AutoReportJob &job);

  private:
    // A pipe and the date its report is about.
    struct PipeOnDate {
        int key = 0;
        QDate date;
    };
    QList<PipeOnDate> pipesConcerned() const;
    // Whether the report of the pipe just loaded reads its hourly records.
    bool hourlyDataOf(const PipeContext &pipe);

    void chromatographReport();
    void pipeReports(const QList<PipeOnDate> &pipes);
    void summaryReport(const QList<PipeOnDate> &pipes);
    QList<PipeOnDate> pipesWithHeader(const QList<PipeOnDate> &pipes);
    void writeSummary(SummaryTextReport &summary, const QList<PipeOnDate> &pipes);
    void summaryAbandoned(const QString &message, SummaryTextReport &summary);

    // One pipe made ready for its report, the same for every builder: its own
    // options and identification, its date, its work tables filled (by hours, from
    // the records `hourlyData` chooses once the pipe is known, or by days), its
    // header read.
    enum class Prepared { Ready, NoIdentRow, NoHeader };
    using HourlyDataOf = std::function<bool(const PipeContext &)>;
    Prepared preparePipe(const PipeOnDate &pipe, bool dayMode, bool byHours, const HourlyDataOf &hourlyData);
    // False when the pipe has no ident row.
    bool loadPipe(int key);
    void setReportDate(QDate date, bool dayMode);
    // The work tables of the pipe: its hourly (or operative) view, or its daily
    // view over the month.
    void fillWorkTables(bool byHours, bool hourlyData);
    void reportOnePipe(const PipeOnDate &pipe);
    void printOrPreview();

    void inform(const QString &text) const;

    PipeByPipeServices services_;
    ViewerState &state_;
    PipeReportSteps steps_;
    // The operator's answer, within one run of PrWindAll, for the computers that
    // keep both operative and hourly records.
    std::optional<bool> hourlyAnswer_;
};

} // namespace qm::viewer::reports
