// The reports of the menu "Информация за  сутки " over every pipe of the node: the
// commands fill their tables without windows; here the busy cursor, the node
// report's modal preview and the volumes in the list.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/report/composite.h"
#include "platform/report/rows.h"
#include "platform/tables/error.h"
#include "viewer/core/feedback.h"
#include "viewer/core/tableproblem.h"
#include "viewer/forms/objectforms.h"
#include "viewer/mainwindow/printtold.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/reports/nodereport.h"
#include "viewer/reports/volumesreport.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace qm::viewer {

namespace {

// The form made at start under its class name, or one of this window's own when the
// forms were not made (a window without the program around it).
NodeInformationForm *nodeForm(QWidget *window, ViewerState &state, std::unique_ptr<NodeInformationForm> &own)
{
    if (auto *made = window->findChild<NodeInformationForm *>(QStringLiteral("TQBoscr")))
        return made;
    own = std::make_unique<NodeInformationForm>(state, window);
    return own.get();
}

} // namespace

void TTarvenix::buildNodeReports()
{
    connect(menus_->action("N51"), &QAction::triggered, this,
            [this] { tellingPrintedFiles(this, state_.Language, [this] { showNodeReport(); }); });
    routines_.add(QString::fromLatin1(routine::N52Click), [this] { showVolumesReport(); });
}

void TTarvenix::showNodeReport()
{
    NodeReportServices services{state_,     databases_.varpel,           *workTables_,      *tableSearch_,
                                *feedback_, viewServices_->pipeStorages, options_.fileRetry};
    std::optional<NodeReport> report;
    feedback_->waiting(true);
    try {
        report = N46Click(services);
    } catch (const tables::Error &error) {
        feedback_->waiting(false);
        feedback_->inform(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    feedback_->waiting(false);
    std::unique_ptr<NodeInformationForm> own;
    NodeInformationForm *form = nodeForm(this, state_, own);
    form->setTexts(report->title, report->total, report->leftOut);
    std::optional<tables::Table> lines;
    try {
        lines = report->lines.database.open(report->lines.name);
        report::CompositeReport job([&] {
            form->form().rows = report::tableRows(*lines);
            return QList<report::Form *>{&form->form()};
        });
        job.setTitle(report->title);
        job.preview(this);
    } catch (const tables::Error &error) {
        feedback_->inform(error.message());
    }
    form->form().rows.reset();
}

void TTarvenix::showVolumesReport()
{
    // The graph items and the day's report go off, the reports menu on.
    viewDisplay_->viewStarted(true, false);
    menus_->action("N23")->setEnabled(false);
    NodeReportServices services{state_,     databases_.varpel,           *workTables_,      *tableSearch_,
                                *feedback_, viewServices_->pipeStorages, options_.fileRetry};
    std::optional<VolumesReport> report;
    try {
        report = N52Click(services);
    } catch (const tables::Error &error) {
        viewDisplay_->viewFailed(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    if (!report->made()) {
        viewDisplay_->viewEnded(ViewResult{}, ViewEnd::ListShown, ListOpens::AtTop);
        ClList2();
        return;
    }
    // The object report prints them when the report command is given next.
    if (auto *form = findChild<ObjectLinesForm *>(QStringLiteral("TQrepObj")))
        form->setTitleLines(report->title, report->heading);
    viewDisplay_->viewEnded(report->list, ViewEnd::ListShown, ListOpens::AtTop);
    MyList1->collapseAll();
}

} // namespace qm::viewer
