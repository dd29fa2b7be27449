#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"
#include "viewer/core/viewroutines.h"
#include "viewer/printing/pipereport.h"
#include "viewer/printing/reportjob.h"
#include "viewer/reports/textreport.h"
#include "viewer/views/eventfill.h"
#include "viewer/views/viewframe.h"

#include <QString>

#include <functional>

class QWidget;

// The report command of the main window ("Отчет за сутки", "Почасовые данные",
// "Суточные данные"): it decides between the report of the shown view, the report
// of all pipes concerned and the chromatograph documents, prepares the header, the
// totals and the lists, and previews the composite of forms or writes the text
// pages. While it runs the viewer is busy (the refresh re-runs no view) and the
// request and refresh timers are off; whatever way it ends, an error included,
// timers, flags and the selected pipe's context are as they were before it.
//
//   ReportCommand command(services);
//   command.N90Click();   // a report on daily data
namespace qm::viewer::reports {

// The main window's part of a report.
class ReportWindow {
  public:
    virtual ~ReportWindow() = default;
    // The list of the shown view (MyList2).
    virtual bool dataListVisible() const = 0;
    virtual void hideDataList() = 0;
    virtual void showDataList() = 0;
    // ClList2: the view closed.
    virtual void closeView() = 0;
    // TimeReq and Timer1 stopped; resumed: those that ran before run again.
    virtual void pauseTimers() = 0;
    virtual void resumeTimers() = 0;
};

// The modal questions of the command; tests script the answers.
class ReportDialogs {
  public:
    virtual ~ReportDialogs() = default;
    // TOpRour: true for a report on hourly data ("Часовых данных").
    virtual bool askHourlyData() = 0;
    // TTypeData23, the composition as measured or normalised: false for Cancel.
    virtual bool askChromPresentation() = 0;
    // TTypeRep23, the gas passport or the certificate (the data table for 5-minute
    // data), kept in state.reports.ChromPassportChosen: false for Cancel.
    virtual bool askChromDocument() = 0;
};

// The gas passports and certificates of a chromatograph controller, which fill their
// queries and ask their own dialogs, once the command has asked TTypeRep23
// (state.reports.ChromPassportChosen). Each returns true when the report goes on to
// the composite, false when the command ends (Cancel, no data).
class ChromDocuments {
  public:
    virtual ~ChromDocuments() = default;
    // ChromReport 0: the passport or the certificate of the controller.
    virtual bool preparePassportOrCertificate() = 0;
    // ChromReport 1..10: the summary passport or certificate of its node.
    virtual bool prepareSummaryPassport() = 0;
    // 5-minute data with the passport chosen (ChromReport 0 to 10).
    virtual bool prepareFiveMinutePassport() = 0;
};

// The report of all pipes concerned (of an object, of the marked pipes, the summary
// of one flow computer).
class AllPipesReport {
  public:
    virtual ~AllPipesReport() = default;
    virtual void PrWindAll() = 0;
};

struct ReportCommandServices {
    // The viewer's state, the live tables, the work tables and the searches.
    ViewServices &views;
    const ViewRoutines &routines;
    ReportWindow &window;
    ReportDialogs &dialogs;
    ChromDocuments &chromDocuments;
    AllPipesReport &allPipes;
    // The report forms, where the composite goes, and Tarvenix.ini read afresh for
    // every job (the margins) and text report (the column captions).
    const ReportFormRegistry &forms;
    ReportOutput &output;
    std::function<tarvenix::Tarvenix()> ini;
    // Where a text report's pages are shown, and the "Types" database of the event
    // texts.
    TextPagesViewer &textPages;
    std::function<tables::Database()> types;
    // The owner of the message boxes.
    QWidget *dialogParent = nullptr;
};

class ReportCommand {
  public:
    explicit ReportCommand(ReportCommandServices services);

    // The report command.
    void PrWind1();
    // The report on hourly (N89) or daily (N90) data.
    void N89Click();
    void N90Click();

    // The report of the shown view of the current pipe or object (inside PrWind1).
    void PrWind();

  private:
    void chooseDataBasis();
    // The chromatograph documents before the report: false when the command ends.
    bool prepareChromatograph();
    bool prepareChromDocuments();
    void reportOfSelection();
    void previewObjectVolumes();
    void askSummary();
    void routeReport();

    bool pipeReportReady();
    void warnOfMissingDay();
    void previewComposite();
    void previewForm(const char *name);

    void inform(const QString &text) const;
    // Tells `text` (an empty one, of a problem told before, is only logged); the log
    // gets `detail` in its place when there is one.
    void informOfError(const QString &text, const char *what, const QString &detail = {}) const;

    ReportCommandServices services_;
    ViewerState &state_;
    PipeReportSteps steps_;
};

} // namespace qm::viewer::reports
