/*
 * Lets the graph code drive the main window's widgets through an interface: it swaps chart and
 * list, and changes menu items and the title. The widgets are borrowed pointers that must outlive
 * this object.
 */
#include "viewer/mainwindow/graphdisplay.h"

#include "platform/chart/chartview.h"
#include "viewer/mainwindow/menus.h"

#include <QAction>
#include <QLabel>

namespace qm::viewer {

chart::Chart &GraphDisplay::Graf()
{
    return *controls_.graf;
}

bool GraphDisplay::graphVisible() const
{
    // isHidden tells the chart's own state, even while the window around it is not shown.
    return !controls_.graf->isHidden();
}

void GraphDisplay::showGraph()
{
    controls_.list->hide();
    controls_.grid->hide();
    controls_.graf->show();
}

void GraphDisplay::showList()
{
    controls_.graf->hide();
    controls_.list->show();
}

// An empty optional leaves that property as it is. The action is used without a null check, so the
// name must be one the menus know.
void GraphDisplay::setGraphItem(const char *item, std::optional<QString> caption, std::optional<bool> enabled)
{
    QAction *action = controls_.menus->action(item);
    if (caption)
        action->setText(*caption);
    if (enabled)
        action->setEnabled(*enabled);
}

void GraphDisplay::setTitle(const QString &text)
{
    controls_.title->setText(text);
}

} // namespace qm::viewer
