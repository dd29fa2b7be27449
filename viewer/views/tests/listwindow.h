#pragma once

#include "platform/ui/reportlist.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/valuelist.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/viewframe.h"

#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

// A window with the main window's menus, the two title lines and the report list
// MyList2, in which the views' screenshot tests show a run as the main window does.
namespace qm::viewer::test {

class ListWindow {
  public:
    ListWindow()
        : menus(&window), central(new QWidget(&window)), title(new QLabel(central)), subtitle(new QLabel(central)),
          list(new ui::ReportList(central)), display({.window = &window,
                                                      .list = list,
                                                      .tree = &tree,
                                                      .title = title,
                                                      .subtitle = subtitle,
                                                      .menus = &menus,
                                                      .graphShown = {},
                                                      .redrawGraph = {},
                                                      .language = UiLanguage::Russian})
    {
        prepareValueList(*list);
        auto *layout = new QVBoxLayout(central);
        layout->addWidget(title);
        layout->addWidget(subtitle);
        layout->addWidget(list);
        window.setCentralWidget(central);
    }

    // The same services, with their runs shown in this window.
    ViewServices shownHere(const ViewServices &services)
    {
        ViewServices shown{services.state,   services.varpel, services.work,   services.search,
                           services.dialogs, display,         services.checks, services.objectReportLines};
        shown.members = services.members;
        shown.pipeStorages = services.pipeStorages;
        return shown;
    }

    QMainWindow window;
    MainMenus menus;
    QWidget *central;
    QLabel *title;
    QLabel *subtitle;
    ui::ReportList *list;
    QTreeWidget tree;
    ViewDisplay display;
};

} // namespace qm::viewer::test
