// The archiving menu "Архивация", and the windows on files that other commands show.
#include "viewer/mainwindow/tarvenixform.h"

#include "viewer/mainwindow/archivecontents.h"
#include "viewer/mainwindow/limitsgrid.h"
#include "viewer/mainwindow/pageviewer.h"

#include <QAction>

namespace qm::viewer {

void TTarvenix::buildArchiveMenu()
{
    Context = new TContext(
        state_.Language, [this] { return state_.folders.ArchivePath; }, this);
    menus_->action("Extract")->setVisible(false);
    connect(menus_->action("N24"), &QAction::triggered, this, [this] { N24Click(); });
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
