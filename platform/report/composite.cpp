#include "platform/report/composite.h"

#include "platform/report/layout.h"
#include "platform/report/print.h"
#include "platform/report/render.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace qm::report {

CompositeReport::CompositeReport(AddReports addReports) : addReports_(std::move(addReports)) {}

Document CompositeReport::layOut()
{
    const QList<Form *> forms = addReports_ ? addReports_() : QList<Form *>();
    jobName_ = forms.isEmpty() ? QString() : forms.front()->name;
    return report::layOut(forms, orientation_);
}

bool CompositeReport::print(QPrinter &printer)
{
    const Document document = layOut();
    if (document.isEmpty())
        return false;
    printer.setDocName(jobName_);
    setUpPrinter(printer, document);
    return renderDocument(document, printer);
}

bool CompositeReport::printDirect()
{
    const Document document = layOut();
    return report::printDirect(document, jobName_);
}

QPrintPreviewDialog *CompositeReport::createPreview(QPrinter &printer, QWidget *parent)
{
    auto *dialog = new QPrintPreviewDialog(&printer, parent);
    dialog->setWindowTitle(jobName_);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [this](QPrinter *device) { print(*device); });
    return dialog;
}

bool CompositeReport::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const Document document = layOut();
    if (document.isEmpty())
        return false;
    // The first render needs the job's paper before the dialog opens.
    setUpPrinter(printer, document);
    QPrintPreviewDialog *dialog = createPreview(printer, parent);
    dialog->exec();
    delete dialog;
    return true;
}

} // namespace qm::report
