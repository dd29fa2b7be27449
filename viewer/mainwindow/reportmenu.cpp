// The report command of the main window: "Отчет за сутки" (N23 of the pop-up menu
// PopList1), and "Почасовые данные" (N89) and "Суточные данные" (N90) of the menu
// "Отчеты".
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/ui/reportlist.h"
#include "viewer/forms/chromchoice.h"
#include "viewer/mainwindow/pageviewer.h"
#include "viewer/mainwindow/printtold.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/reportmenu.h"

#include <QAction>
#include <QTimer>

namespace qm::viewer {

namespace {

// The dialog made once under its name among the window's children.
template <typename Dialog> Dialog *dialogNamed(TTarvenix &window, const char *name)
{
    // The name must equal the object name the dialog carries, or every call would make another
    // one. A dialog found again keeps what its controls held at its last use.
    if (auto *made = window.findChild<Dialog *>(QLatin1String(name)))
        return made;
    return new Dialog(window.state(), &window);
}

} // namespace

bool WindowOfReports::dataListVisible() const
{
    // isHidden() tells whether the list itself was hidden; isVisible() would also be false while
    // the main window is not shown.
    return !window_.valueList()->isHidden();
}

void WindowOfReports::hideDataList()
{
    window_.valueList()->hide();
}

void WindowOfReports::showDataList()
{
    window_.valueList()->show();
}

void WindowOfReports::closeView()
{
    window_.ClList2();
}

// Notes which timers ran before stopping them, so that no tick falls into a report. Pause and
// resume must come in pairs: a second pause before the resume would note both timers as stopped,
// and neither would start again.
void WindowOfReports::pauseTimers()
{
    requestsRan_ = window_.TimeReq->isActive();
    refreshRan_ = window_.Timer1->isActive();
    window_.TimeReq->stop();
    window_.Timer1->stop();
}

// Starts only what pauseTimers() found running, so a refresh that was off stays off. A started
// timer counts its full interval anew.
void WindowOfReports::resumeTimers()
{
    if (requestsRan_)
        window_.TimeReq->start();
    if (refreshRan_)
        window_.Timer1->start();
}

bool DialogsOfReports::askHourlyData()
{
    TOpRour dialog(window_.state().Language, &window_);
    // The result of exec() is not needed: the dialog has no cancel button, and closing it in
    // another way leaves the checked choice to be read.
    dialog.exec();
    return dialog.hourlyData();
}

bool DialogsOfReports::askChromPresentation()
{
    return dialogNamed<ChromDataChoiceDialog>(window_, "TTypeData23")->exec() == QDialog::Accepted;
}

bool DialogsOfReports::askChromDocument()
{
    return dialogNamed<ChromReportChoiceDialog>(window_, "TTypeRep23")->exec() == QDialog::Accepted;
}

void PagesOfReports::ShowTextPages(const TextReportPages &pages)
{
    // The pages are set first, so the viewer does not come up with those of an earlier report.
    viewer_.setPages(pages);
    viewer_.showMaximized();
}

// The window's page viewer and view services must exist by now. Without a given output, `output`
// refers to the struct's own `screen`, which is declared before it and so already made; for this
// reason the struct must stay at one address, as it does behind a unique_ptr.
ReportCommandParts::ReportCommandParts(TTarvenix &window, reports::ReportOutput *output)
    : windowParts(window), dialogs(window),
      chromDocuments({.views = window.viewServices(),
                      .formOwner = window,
                      .focusedRecordTime = [&window] { return window.focusedChromRecordTime(); },
                      .dialogParent = &window}),
      forms(window), screen(&window), pages(*window.pageViewer()), output(output ? *output : screen)
{
}

// Meant to run once: a second run would connect the menu actions again beside the old handlers.
// The parts come first, then the pipe-by-pipe reports built on them, and last the command, which
// takes a reference to those reports.
void TTarvenix::buildReportCommand()
{
    reportCommand_ = std::make_unique<ReportCommandParts>(*this, options_.reportOutput);
    ReportCommandParts &parts = *reportCommand_;
    // Both are functions rather than values, so a report reads the settings and the type tables as
    // they are when it asks, not as they were at start.
    const auto ini = [this] { return ini_.snapshot(); };
    const auto types = [this] { return databases_.types; };
    parts.allPipes = std::make_unique<reports::PipeByPipeReports>(reports::PipeByPipeServices{
        .report = {*viewServices_, parts.forms, parts.output, ini, parts.pages, types},
        .routines = routines_,
        .window = parts.windowParts,
        .dialogs = parts.dialogs,
        .identifier = *options_.identifier,
        .ombrel = ombrel_,
        .dialogParent = this,
    });
    parts.command = std::make_unique<reports::ReportCommand>(reports::ReportCommandServices{
        .views = *viewServices_,
        .routines = routines_,
        .window = parts.windowParts,
        .dialogs = parts.dialogs,
        .chromDocuments = parts.chromDocuments,
        .allPipes = *parts.allPipes,
        .forms = parts.forms,
        .output = parts.output,
        .ini = ini,
        .textPages = parts.pages,
        .types = types,
        .dialogParent = this,
    });
    reports::ReportCommand &command = *parts.command;
    // Makes a menu handler from a method of the command. `run` is copied, since it is gone when
    // this lambda returns, while `command` refers to the object held by reportCommand_. The
    // language is read at the click.
    const auto telling = [this, &command](void (reports::ReportCommand::*run)()) {
        return [this, &command, run] {
            tellingPrintedFiles(this, state_.Language, [&command, run] { (command.*run)(); });
        };
    };
    connect(menus_->action("N23"), &QAction::triggered, this, telling(&reports::ReportCommand::PrWind1));
    connect(menus_->action("N89"), &QAction::triggered, this, telling(&reports::ReportCommand::N89Click));
    connect(menus_->action("N90"), &QAction::triggered, this, telling(&reports::ReportCommand::N90Click));
}

} // namespace qm::viewer
