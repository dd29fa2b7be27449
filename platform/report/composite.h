#pragma once

#include "platform/report/document.h"

#include <QList>

#include <functional>
#include <optional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// A report of several forms printed as one job. The forms come from a callback
// at the start of every preview render and every print, so that the caller
// builds them anew each time; a single form is a composite of one.
namespace qm::report {

class CompositeReport {
  public:
    // The forms in print order; they stay the caller's and must outlive the call
    // that asked for them.
    using AddReports = std::function<QList<Form *>()>;

    explicit CompositeReport(AddReports addReports);

    // The job's orientation; unset: that of the first form.
    void setOrientation(std::optional<QPageLayout::Orientation> orientation) { orientation_ = orientation; }

    // Asks for the forms and lays them out; no form gives no page. The job's name
    // is that of its first form.
    Document layOut();
    const QString &jobName() const { return jobName_; }

    // Prints on `printer` (a printer, a PDF file, the preview's pages). False
    // when there was nothing to print or the printer failed.
    bool print(QPrinter &printer);

    // Prints without a dialog through the print sink (print.h). False when
    // nothing was printed.
    bool printDirect();

    // The modal preview with page navigation, zoom and print; it lays the job
    // out again at every render, and printing from it runs the callback again.
    // False, and no window, when there is nothing to preview.
    bool preview(QWidget *parent = nullptr);

    // The preview dialog, not shown: preview() runs it.
    QPrintPreviewDialog *createPreview(QPrinter &printer, QWidget *parent = nullptr);

  private:
    AddReports addReports_;
    std::optional<QPageLayout::Orientation> orientation_;
    QString jobName_;
};

} // namespace qm::report
