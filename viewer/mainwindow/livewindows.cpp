// The live windows of the main window: the live instantaneous values, made once at
// start, and the views it opens for the pipe of its grid; the last two hourly polls,
// whose rows the refresh updates while it is shown.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/ui/reportlist.h"
#include "viewer/core/feedback.h"
#include "viewer/mainwindow/livewindow.h"
#include "viewer/mainwindow/operwindow.h"
#include "viewer/views/storage.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

namespace qm::viewer {

void TTarvenix::buildLiveWindows()
{
    OperM = new TOperM(state_,
                       TOperM::Services{
                           .live = databases_.varpel,
                           .work = *workTables_,
                           .feedback = *feedback_,
                           .ini = ini_,
                           .clock = options_.clock,
                           .refreshInterval = [this] { return Timer1->interval(); },
                           .listFont = [this] { return MyList2->font(); },
                           .openView = [this](int pipeKey, const QString &item) { openFromLiveWindow(pipeKey, item); },
                           .chooseFont = {},
                           .askOutdated = {},
                           .preview = {},
                       },
                       this);
    routines_.add(QString::fromLatin1(routine::OperMgnClick), [this] { OperM->OperMgnClick(); });

    FOper = new TFOper(state_,
                       TFOper::Services{
                           .work = *workTables_,
                           .feedback = *feedback_,
                           .sources =
                               [this] {
                                   return operhour::OperSources{
                                       .live = databases_.varpel,
                                       .ini = ombrel_,
                                       .today = options_.clock().date(),
                                       .showInM3 = state_.settings.ShowInM3,
                                   };
                               },
                       },
                       this);
    routines_.add(QString::fromLatin1(routine::OperHourClick), [this] { FOper->OperHourClick(); });
    routines_.add(QString::fromLatin1(routine::FOperP), [this] {
        if (FOper->operOpen())
            FOper->FOperP(true);
    });
}

// The chosen pipe's whole context, as a selection in the tree loads it, without the
// re-run of the shown view that a selection makes: only the chosen view runs. The
// tree's highlighted node stays.
void TTarvenix::openFromLiveWindow(int pipeKey, const QString &item)
{
    const auto forgetRow = qScopeGuard([this] { selectedIdent_.reset(); });
    if (selection_->selectPipe(pipeKey) == PipeSelection::Outcome::Ignored)
        return;
    applyMenuRules();
    state_.pipe.ObjectSelected = false;
    Label1->setText(state_.context.CurPipeName);
    if (const std::optional<QString> routine = live::popupRoutine(item, int(state_.context.DeviceFamily)))
        runner_->runView(*routine);
}

} // namespace qm::viewer
