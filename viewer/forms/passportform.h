#pragma once

#include "platform/tables/database.h"
#include "platform/tables/table.h"
#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

#include <optional>

// The printed gas passport (TQPasport): A4 portrait, 10 mm margins; it copies every
// text of the passport dialog after it closed with "Принять" and prints the
// composition from RepHead, one row of two components a line, with the component
// uncertainties worked out again from the concentrations as printed, to five
// decimals.
//
//   form.open(databases.work);        // TablePasp over RepHead
//   CompositeReport([&] { return QList{&form.form()}; }).preview(window);
//   form.close();
namespace qm::viewer {

class GasPassportDialog;

class GasPassportForm : public ReportFormWidget {
  public:
    GasPassportForm(const GasPassportDialog &dialog, ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

    // Opens RepHead of the work folder as the form's rows; close() lets it go.
    void open(const tables::Database &work);
    void close();

  private:
    void addTitle();
    void addDetail();
    void addSummary();
    bool QRBand1BeforePrint(report::Band &band);
    bool QRBand2BeforePrint(report::Band &band);
    bool QRBand3BeforePrint(report::Band &band);
    QString dialogText(const char *control) const;
    // The uncertainty printed for a concentration as the table holds it.
    QString printedUncertainty(const QVariant &concentration) const;

    const GasPassportDialog &dialog_;
    ViewerState &state_;
    report::Form form_;
    std::optional<tables::Table> TablePasp;
};

// The one passport dialog among the report forms of `owner`, made on first use, so
// that the print finds the dialog it copies.
GasPassportDialog &passportDialogOf(QWidget *owner, ViewerState &state);

} // namespace qm::viewer
