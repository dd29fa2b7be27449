/*
 * Runs a job of several forms: every output path first calls layOut(), which asks the callback for
 * the forms and turns them into one Document. That call also records the first form's name, on
 * which jobName() falls back, so the name is asked for only after the layout.
 */
#include "platform/report/composite.h"

#include "platform/report/layout.h"
#include "platform/report/preview.h"
#include "platform/report/print.h"
#include "platform/report/render.h"

#include <QPrinter>

#include <memory>

namespace qm::report {

CompositeReport::CompositeReport(AddReports addReports) : addReports_(std::move(addReports)) {}

Document CompositeReport::layOut()
{
    const QList<Form *> forms = addReports_ ? addReports_() : QList<Form *>();
    // Only the name is kept, not the form, which need not live beyond the job's run.
    firstForm_ = forms.isEmpty() ? QString() : forms.front()->name;
    return report::layOut(forms, orientation_);
}

bool CompositeReport::print(QPrinter &printer)
{
    const Document document = layOut();
    if (document.isEmpty())
        return false;
    printer.setDocName(jobName());
    setUpPrinter(printer, document);
    return renderDocument(document, printer);
}

bool CompositeReport::printDirect()
{
    const Document document = layOut();
    return report::printDirect(document, jobName());
}

PreviewWindow *CompositeReport::createPreview(QPrinter &printer, QWidget *parent)
{
    return new PreviewWindow(*this, printer, parent);
}

bool CompositeReport::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const Document document = layOut();
    if (document.isEmpty())
        return false;
    // The first render needs the job's paper before the window opens.
    setUpPrinter(printer, document);
    const std::unique_ptr<PreviewWindow> window(createPreview(printer, parent));
    window->setWindowState(Qt::WindowMaximized);
    // Blocks until the window closes. An error met meanwhile is kept by the window and thrown
    // again here, where the caller of preview() can catch it.
    window->exec();
    if (window->failure())
        std::rethrow_exception(window->failure());
    return true;
}

} // namespace qm::report
