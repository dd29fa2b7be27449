#pragma once

#include "viewer/views/graph.h"

#include <functional>

class QLabel;
class QWidget;

namespace qm::chart {
class ChartView;
}

namespace qm::viewer {

class MainMenus;

// The main window's part of the graph: Graf in the list's place, the items of its
// pop-up menu Graf_Pop and the caption over it.
class GraphDisplay : public GraphWindow {
  public:
    struct Controls {
        chart::ChartView *graf;
        QWidget *list;      // MyList2
        QWidget *grid;      // DBGrid3
        QLabel *title;      // Label1
        const MainMenus *menus;
    };

    explicit GraphDisplay(Controls controls) : controls_(controls) {}

    chart::Chart &Graf() override;
    bool graphVisible() const override;
    void showGraph() override;
    void showList() override;
    void setGraphItem(const char *item, std::optional<QString> caption, std::optional<bool> enabled) override;
    void setTitle(const QString &text) override;

  private:
    Controls controls_;
};

} // namespace qm::viewer
