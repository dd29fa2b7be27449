// The archiving menu "Архивация": the archive contents, and the limits grid that
// the graph menu shows.
#include "viewer/mainwindow/tarvenixform.h"

#include "viewer/mainwindow/archivecontents.h"
#include "viewer/mainwindow/limitsgrid.h"

#include <QAction>

namespace qm::viewer {

void TTarvenix::buildArchiveMenu()
{
    Context = new TContext(
        state_.Language, [this] { return state_.folders.ArchivePath; }, this);
    Form3 = new TForm3(state_.Language, this);
    menus_->action("Extract")->setVisible(false);
    connect(menus_->action("N24"), &QAction::triggered, this, [this] { N24Click(); });
}

void TTarvenix::N24Click()
{
    Context->open();
}

} // namespace qm::viewer
