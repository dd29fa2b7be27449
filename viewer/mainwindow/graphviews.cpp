// The graph in the list's place: its drawing and quantity items, its pop-up menu
// where the chart was right-clicked, and the limits command that prepares Granic for
// the limits grid.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/chart/chartview.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/tableproblem.h"
#include "viewer/mainwindow/graphdisplay.h"
#include "viewer/mainwindow/limitsgrid.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/granictable.h"
#include "viewer/views/graph.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace qm::viewer {

// Runs after the menus, work tables and feedback exist, since they are dereferenced here. The
// display must come before the services, which are given it as their window, and the services
// before the routines registered with them.
void TTarvenix::buildGraph()
{
    graphDisplay_ = std::make_unique<GraphDisplay>(GraphDisplay::Controls{
        .graf = Graf, .list = MyList2, .grid = DBGrid3, .title = Label1, .menus = menus_.get()});
    graphServices_ = std::unique_ptr<GraphServices>(new GraphServices{
        .state = state_,
        .work = *workTables_,
        .window = *graphDisplay_,
        .feedback = *feedback_,
        .settings = [] { return tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer); },
    });
    registerGraph(routines_, *graphServices_);
    routines_.add(QString::fromLatin1(routine::N38Click), [this] { N38Click(); });
    buildComparisons();

    connect(Graf, &chart::ChartView::rightButtonDown, this, &TTarvenix::GrafRButtonDown);
    // The items are brought up to date just before each showing, so the menu reflects the state at
    // the time of the click.
    connect(menus_->popup("Graf_Pop"), &QMenu::aboutToShow, this, [this] { PopEPopup(*graphServices_); });
    const struct {
        const char *item;
        const char *routine;
    } items[] = {{"N30", routine::N30Click}, {"N34", routine::N34Click}, {"N35", routine::N35Click},
                 {"N36", routine::N36Click}, {"N59", routine::N59Click}, {"N44", routine::N_GrafClick}};
    // Menu items run their routine by name through the shared registry, so the menu and other
    // callers of a routine take the same path.
    for (const auto &[item, name] : items) {
        const QString routineName = QString::fromLatin1(name);
        connect(menus_->action(item), &QAction::triggered, this, [this, routineName] { routines_.run(routineName); });
    }
}

void TTarvenix::GrafRButtonDown(QPoint at)
{
    // The click position is relative to the chart, while popup expects screen coordinates.
    menus_->popup("Graf_Pop")->popup(Graf->mapToGlobal(at));
}

// Three outcomes: an error is reported and ends the command, an empty result ends it without a
// further message here, and a table is moved into the limits form, which then runs modally.
void TTarvenix::N38Click()
{
    std::optional<tables::Table> granic;
    try {
        granic = PrepareGranic(databases_.varpel, databases_.work, *feedback_, state_.Language);
    } catch (const tables::Error &error) {
        viewDisplay_->viewFailed(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    if (!granic)
        return;
    Form3->setTable(std::move(*granic));
    Form3->exec();
}

} // namespace qm::viewer
