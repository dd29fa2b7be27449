// The archiving menu "Архивация", and the windows on files that other commands show.
#include "viewer/mainwindow/tarvenixform.h"

#include "viewer/mainwindow/archivecontents.h"
#include "viewer/mainwindow/limitsgrid.h"
#include "viewer/mainwindow/pageviewer.h"
#include "viewer/mainwindow/toarch.h"

#include "viewer/core/montharchiving.h"

#include <QAction>

namespace qm::viewer {

void TTarvenix::buildArchiveMenu()
{
    Context = new TContext(
        state_.Language, [this] { return state_.folders.ArchivePath; }, this);
    ToArch = new TToArch(state_.Language, options_.clock, this);
    ToArch->runPass = [this](QDate month) { archiveMonths(month); };
    menus_->action("Extract")->setVisible(false);
    connect(menus_->action("N14"), &QAction::triggered, this, [this] { N14Click(); });
    connect(menus_->action("N24"), &QAction::triggered, this, [this] { N24Click(); });
}

// The viewer holds no live table open between its operations, so nothing keeps the
// alarm and intervention tables from being packed: the dialog opens at once.
void TTarvenix::N14Click()
{
    ToArch->open();
}

void TTarvenix::archiveMonths(QDate month)
{
    MonthArchiving::Progress progress;
    progress.table = [this](const QString &caption) { ToArch->showTable(caption); };
    progress.rows = [this](qint64 done, qint64 total) { ToArch->showRows(done, total); };
    MonthArchiving archiving(databases_.varpel, MonthArchives::fromSettings(ini_.snapshot()), state_.folders.WorkDir,
                             state_.Language, busy_, *feedback_, std::move(progress));
    archiving.Archiv(month, state_.context.ContractHour);
}

void TTarvenix::buildFileWindows()
{
    Form3 = new TForm3(state_.Language, this);
    ListRep = new TListRep(state_.Language, this);
    RepListD = new TRepListD(this);
}

void TTarvenix::N24Click()
{
    Context->open();
}

} // namespace qm::viewer
