#pragma once

#include "platform/report/document.h"

#include <QList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// A report of several forms printed as one job. The forms come from a callback
// at the start of every preview render and every print, so that the caller
// builds them anew each time; a single form is a composite of one.
namespace qm::report {

class PreviewWindow;

class CompositeReport {
  public:
    // The forms in print order; they stay the caller's and must outlive the call
    // that asked for them.
    using AddReports = std::function<QList<Form *>()>;

    explicit CompositeReport(AddReports addReports);

    // The job's orientation; unset: that of the first form.
    void setOrientation(std::optional<QPageLayout::Orientation> orientation) { orientation_ = orientation; }

    // The job's title, which names the preview window, the printed document and its
    // PDF file; without one, the job is named after its first form.
    void setTitle(QString title) { title_ = std::move(title); }

    // Asks for the forms and lays them out; no form gives no page.
    Document layOut();
    QString jobName() const { return title_.isEmpty() ? firstForm_ : title_; }

    // Prints on `printer` (a printer, a PDF file, the preview's pages). False
    // when there was nothing to print or the printer failed.
    bool print(QPrinter &printer);

    // Prints without a dialog through the print sink (print.h). False when
    // nothing was printed.
    bool printDirect();

    // The modal preview (preview.h); it lays the job out again at every render, and
    // printing from it runs the callback again. False, and no window, when there is
    // nothing to preview. An error of the forms while it is shown closes it and is
    // thrown from here.
    bool preview(QWidget *parent = nullptr);

    // The preview window over `printer`, not shown: preview() runs it.
    PreviewWindow *createPreview(QPrinter &printer, QWidget *parent = nullptr);

  private:
    AddReports addReports_;
    std::optional<QPageLayout::Orientation> orientation_;
    QString title_;
    QString firstForm_;
};

} // namespace qm::report
