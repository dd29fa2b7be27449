#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

// The chromatograph's hourly or 5-minute values as a table (TQSH23), one line per
// row of Mgraf23: the date and time and the twenty values of the analysis, on A4
// landscape. The title names the kind of data, the period and the controller; the
// captions carry the pipe's composition and calorific units.
namespace qm::viewer {

class ChromDataForm : public ReportFormWidget {
  public:
    explicit ChromDataForm(ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

  private:
    void addTitle();
    void addCaptions();
    void addDetail();
    void printTitle();
    void printCaptions();

    ViewerState &state_;
    report::Form form_;
};

} // namespace qm::viewer
