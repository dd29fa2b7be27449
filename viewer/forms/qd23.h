#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

// The print of the monthly gas quality certificate (TQD23) over Sgraf23: A4
// landscape, 5 mm margins; the title with the texts its dialog accepted, the framed
// column heading in the units of the controller, a framed line per day, the month's
// volume and the signatories at the foot of every page.
namespace qm::viewer {

class TQD23 : public ReportFormWidget {
  public:
    explicit TQD23(ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }
    // The volume of the lines printed so far in the run.
    double monthlyTotal() const { return total_; }

  private:
    void QRBand1BeforePrint(report::Band &band);
    void QRBand2BeforePrint(report::Band &band);
    void QRBand4BeforePrint(report::Band &band);
    void QRBand5BeforePrint(report::Band &band);
    void addTitle();
    void addColumnHeader();
    void addDetail();
    void addSummary();
    void addPageFooter();
    QVariant rowValue(const QString &field) const;
    // Empties a cell without a value or with a magnitude below 0.0001; prints the
    // pentanes with "%.4f".
    void QRDBTextPrint(const QString &field, QString &text) const;

    ViewerState &state_;
    report::Form form_;
    double total_ = 0;
};

} // namespace qm::viewer
