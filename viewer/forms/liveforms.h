#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

// The operative report of the live values window: the header ThMgn (the firm, the
// date and time of the print, the report's name) and the body TQMgnOper (a line per
// reading of mgnovName in the window's order). The window hands the body its rows.
namespace qm::viewer {

// The report's name, which its header prints.
QString liveReportName(UiLanguage language);

class LiveHeaderForm : public ReportFormWidget {
  public:
    using Clock = std::function<QDateTime()>;

    explicit LiveHeaderForm(ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

  private:
    ViewerState &state_;
    report::Form form_;
    Clock clock_;
};

class LiveValuesForm : public ReportFormWidget {
  public:
    explicit LiveValuesForm(ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

  private:
    void addBands();
    void addHeadings();
    void addDetail();
    QVariant rowValue(const QString &field) const;

    ViewerState &state_;
    report::Form form_;
};

} // namespace qm::viewer
