/*
 * Shows a job in a dialog built around Qt's print preview widget. The widget asks for its pages
 * through paintRequested, which prints the job onto the device it hands over; previewChanged then
 * refreshes the page label and, while headKept_ is set, the scroll position. Drawing and printing
 * both run through guarded(), which stores an exception in failure_ and closes the dialog.
 */
#include "platform/report/preview.h"

#include "platform/report/composite.h"
#include "platform/report/print.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QIcon>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qm::report {

namespace {

// The texts of Qt's own preview, which Qt's translations carry.
QString qtText(const char *text)
{
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// The pictures of Qt's own preview; none where Qt was built without them, and the
// buttons show their texts anyway.
QIcon qtIcon(const char *name)
{
    const QString file = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-%2.png");
    QIcon icon;
    // The name is filled in first and the size second, so "zoom-in" gives zoom-in-24.png and
    // zoom-in-32.png.
    for (const int size : {24, 32})
        icon.addFile(file.arg(QLatin1String(name)).arg(size), QSize(size, size));
    return icon;
}

} // namespace

PreviewWindow::PreviewWindow(CompositeReport &job, QPrinter &printer, QWidget *parent)
    : QDialog(parent), job_(job), pages_(new QPrintPreviewWidget(&printer, this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(job.jobName());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar is added to the layout before the pages, which puts it above them. It also
    // creates pageNumber_, which showPageNumber() dereferences, so it has to exist before
    // previewChanged is connected below.
    addToolBar();
    layout->addWidget(pages_, 1);
    connect(pages_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *device) { guarded([&] { job_.print(*device); }); });
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::showPageNumber);
    keepHeadInSight();
    pages_->setFocus();
}

void PreviewWindow::keepHeadInSight()
{
    // Qt centres the first page in the view, its head out of sight, and keeps that
    // centre while the window opens maximised: until the operator scrolls or uses
    // the toolbar, each new layout shows the top of the first page.
    auto *view = pages_->findChild<QGraphicsView *>();
    // The view is an inner child of Qt's widget, found by type; without it the window works but
    // does not hold the first page's head in sight.
    if (!view)
        return;
    QScrollBar *rows = view->verticalScrollBar();
    // actionTriggered reports the operator's scrolling and is not emitted by setValue(), so the
    // reset to the top below does not clear headKept_ itself.
    connect(rows, &QScrollBar::actionTriggered, this, [this] { headKept_ = false; });
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, [this, rows] {
        if (headKept_)
            rows->setValue(rows->minimum());
    });
}

void PreviewWindow::addToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(bar);
    const auto add = [&](const char *name, const char *text, const char *icon, auto &&triggered) {
        QAction *action = bar->addAction(qtIcon(icon), qtText(text));
        action->setObjectName(QLatin1String(name));
        // Slots run in the order they were connected, so headKept_ is already false when the
        // action changes the view, and a previewChanged it causes does not pull the view back to
        // the top.
        connect(action, &QAction::triggered, this, [this] { headKept_ = false; });
        connect(action, &QAction::triggered, this, triggered);
        return action;
    };
    // An action group is exclusive by default: checking one fit releases the other. The front
    // action is "fitWidth", checked to match the fitToWidth() call below.
    auto *fit = new QActionGroup(this);
    fit->addAction(add("fitWidth", "Fit width", "fit-width", [this] { pages_->fitToWidth(); }))->setCheckable(true);
    fit->addAction(add("fitPage", "Fit page", "fit-page", [this] { pages_->fitInView(); }))->setCheckable(true);
    fit->actions().front()->setChecked(true);
    pages_->fitToWidth();
    // Wraps a zoom step so that it first releases the checked fit button, since after a zoom the
    // pages follow neither fit. The group is captured by value as a pointer, because the wrapper
    // outlives this method.
    const auto zoom = [fit](auto change) {
        return [fit, change] {
            if (QAction *checked = fit->checkedAction())
                checked->setChecked(false);
            change();
        };
    };
    add("zoomIn", "Zoom in", "zoom-in", zoom([this] { pages_->zoomIn(); }));
    add("zoomOut", "Zoom out", "zoom-out", zoom([this] { pages_->zoomOut(); }));
    bar->addSeparator();
    add("firstPage", "First page", "go-first", [this] { pages_->setCurrentPage(1); });
    // On the first page this asks for page 0, which the widget ignores; the next-page button
    // relies on the same check past the last page.
    add("previousPage", "Previous page", "go-previous", [this] { pages_->setCurrentPage(pages_->currentPage() - 1); });
    pageNumber_ = new QLabel(bar);
    pageNumber_->setObjectName(QStringLiteral("pageNumber"));
    pageNumber_->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(pageNumber_);
    add("nextPage", "Next page", "go-next", [this] { pages_->setCurrentPage(pages_->currentPage() + 1); });
    add("lastPage", "Last page", "go-last", [this] { pages_->setCurrentPage(pages_->pageCount()); });
    bar->addSeparator();
    print_ = add("print", "Print", "print", [this] { printJob(); });
}

void PreviewWindow::showPageNumber()
{
    pageNumber_->setText(QStringLiteral("%1 / %2").arg(pages_->currentPage()).arg(pages_->pageCount()));
}

// Lays the job out again for the printer instead of reusing the preview's pages, and does so after
// the choice, so that a cancelled dialog costs no layout and leaves the window open. An exception
// skips accept(), and guarded() rejects the dialog instead.
void PreviewWindow::printJob()
{
    guarded([this] {
        PrintSession session;
        if (!session.choose(this))
            return;
        session.print(job_.layOut(), job_.jobName());
        accept();
    });
}

template <typename Work> void PreviewWindow::guarded(Work &&work)
{
    try {
        work();
    } catch (...) {
        // The first error is kept: the preview may ask for its pages again before the queued close
        // runs, and a later failure must not replace the original one.
        if (!failure_)
            failure_ = std::current_exception();
        // The close is queued so that the current paint or click handler returns first. It also
        // covers an error raised before the modal loop runs, when a direct reject() would have no
        // loop to end.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

} // namespace qm::report
