#pragma once

#include <QDialog>

#include <exception>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The modal preview of a job: its pages at the window's width or whole, page by
// page, and its print, which takes the road of direct print (print.h): the printer
// the operator picks, or a PDF file in the print folder where no printer is
// installed. The window's title is the job's; its texts are Qt's own, in the
// language of the Qt translations the program installed.
namespace qm::report {

class CompositeReport;

class PreviewWindow : public QDialog {
    Q_OBJECT

  public:
    // `printer` holds the job's paper (setUpPrinter) and outlives the window.
    PreviewWindow(CompositeReport &job, QPrinter &printer, QWidget *parent = nullptr);

    QPrintPreviewWidget *pages() const { return pages_; }
    // The toolbar's print: prints the job and closes the window; the window stays
    // when the operator cancels the print dialog.
    QAction *printAction() const { return print_; }

    // An error the job threw while the window drew or printed it: the window
    // closed then, and preview() throws it again once the modal loop has ended.
    std::exception_ptr failure() const { return failure_; }

  private:
    void addToolBar();
    void keepHeadInSight();
    void showPageNumber();
    void printJob();
    // Runs what may throw from inside Qt's event loop, which must not see it.
    template <typename Work> void guarded(Work &&work);

    CompositeReport &job_;
    QPrintPreviewWidget *pages_;
    QLabel *pageNumber_ = nullptr;
    QAction *print_ = nullptr;
    std::exception_ptr failure_;
    bool headKept_ = true;
};

} // namespace qm::report
