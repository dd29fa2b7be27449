#pragma once

#include "viewer/forms/listform.h"

// The daily alarm summaries of a pipe, one line per gas day: TSutAv prints the rows
// of the sutavar and sutavarCS views (a query over the live table that the caller
// hands over as the form's rows) with their durations; TQDayAvar36 prints, in
// landscape, the work table of kind 'L' that the sutavar36 view wrote, by field
// position: begin, end and count of the day's first two situation kinds.
namespace qm::viewer {

class DailyAlarmForm : public ListForm {
  public:
    explicit DailyAlarmForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override;
    void printHeadings() override;
    void printDetail(report::Band &detail) override;
    void addTimeCells();
    void addSummary();
};

class DayAlarm36Form : public ListForm {
  public:
    explicit DayAlarm36Form(ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override;
    void printHeadings() override;
    void printDetail(report::Band &detail) override;
};

} // namespace qm::viewer
