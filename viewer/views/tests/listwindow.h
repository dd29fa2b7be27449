#pragma once

#include "platform/ui/reportlist.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/viewframe.h"

#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>
#include <QVBoxLayout>

// The main window's list pane for the screenshots of the views: MyList2 under its
// two title lines, and the window's part of a view run.
namespace qm::viewer::test {

class ListWindow {
  public:
    ListWindow()
        : central_(new QWidget(&window)), title_(new QLabel(central_)), subtitle_(new QLabel(central_)),
          list_(new ui::ReportList(central_)), display_({.window = &window,
                                                         .list = list_,
                                                        .tree = &tree_,
                                                        .title = title_,
                                                        .subtitle = subtitle_,
                                                        .menus = &menus_,
                                                        .graphShown = {},
                                                        .redrawGraph = {},
                                                        .language = UiLanguage::Russian})
    {
        auto *layout = new QVBoxLayout(central_);
        layout->addWidget(title_);
        layout->addWidget(subtitle_);
        layout->addWidget(list_);
        window.setCentralWidget(central_);
    }

    // The services of a test with this window in place of its window stand-in.
    ViewServices shownIn(const ViewServices &services)
    {
        return {services.state,   services.varpel, services.work,   services.search,
                services.dialogs, display_,        services.checks, services.objectReportLines,
                services.members, services.pipeStorages};
    }

    const ui::ReportList &list() const { return *list_; }

    QMainWindow window;

  private:
    MainMenus menus_{&window};
    QWidget *central_;
    QLabel *title_;
    QLabel *subtitle_;
    ui::ReportList *list_;
    QTreeWidget tree_;
    ViewDisplay display_;
};

} // namespace qm::viewer::test
