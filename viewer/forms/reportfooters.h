#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

// The footer forms that close a printed report: the end-of-report line and the
// lines the representatives of both parties sign; the node footer puts the node's
// volume totals before them.
namespace qm::viewer {

class ReportFooterForm : public ReportFormWidget {
  public:
    explicit ReportFooterForm(ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

  protected:
    ReportFooterForm(const char *name, const QMarginsF &margins, ViewerState &state, QWidget *owner);

    // The closing block from `top` of the summary band; its captions as the language says.
    void addClosingBlock(qreal top);
    void printClosingBlock();

    ViewerState &state_;
    report::Form form_;
    report::Band &summary_;
};

// The footer of a node's report with the node's volume totals.
class NodeFooterForm : public ReportFooterForm {
  public:
    explicit NodeFooterForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    void printTotals();
};

// The node's number word: the word of NodeWordIndex when above 0, else of the run
// count; a number the three words do not cover prints in digits.
QString nodeRunWord(const ReportWorkState &reports, const LangTexts &texts);

} // namespace qm::viewer
