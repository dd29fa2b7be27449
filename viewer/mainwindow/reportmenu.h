#pragma once

#include "viewer/printing/allpipes.h"
#include "viewer/printing/chromdocuments.h"
#include "viewer/printing/reportcommand.h"

// What the main window's report command works with: the window's list and timers,
// its dialogs, the chromatograph documents, the page viewer of text reports and the
// preview of the report forms made at start.
namespace qm::viewer {

class TListRep;
class TTarvenix;

class WindowOfReports : public reports::ReportWindow {
  public:
    explicit WindowOfReports(TTarvenix &window) : window_(window) {}

    bool dataListVisible() const override;
    void hideDataList() override;
    void showDataList() override;
    void closeView() override;
    void pauseTimers() override;
    void resumeTimers() override;

  private:
    TTarvenix &window_;
    bool requestsRan_ = false;
    bool refreshRan_ = false;
};

class DialogsOfReports : public reports::ReportDialogs {
  public:
    explicit DialogsOfReports(TTarvenix &window) : window_(window) {}

    bool askHourlyData() override;
    bool askChromPresentation() override;
    bool askChromDocument() override;

  private:
    TTarvenix &window_;
};

class PagesOfReports : public TextPagesViewer {
  public:
    explicit PagesOfReports(TListRep &viewer) : viewer_(viewer) {}
    void ShowTextPages(const TextReportPages &pages) override;

  private:
    TListRep &viewer_;
};

struct ReportCommandParts {
    ReportCommandParts(TTarvenix &window, reports::ReportOutput *output);

    WindowOfReports windowParts;
    DialogsOfReports dialogs;
    reports::ControllerDocuments chromDocuments;
    std::unique_ptr<reports::PipeByPipeReports> allPipes;
    reports::ReportFormRegistry forms;
    reports::ScreenReportOutput screen;
    PagesOfReports pages;
    reports::ReportOutput &output;
    std::unique_ptr<reports::ReportCommand> command;
};

} // namespace qm::viewer
