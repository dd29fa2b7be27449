#pragma once

#include "common/language.h"
#include "viewer/views/viewframe.h"

#include <QString>

#include <array>
#include <functional>

class QLabel;
class QWidget;

namespace qm::ui {
class ReportList;
}

// The main window's part of a list view's run: the menus a view enables, the busy
// cursor on both lists, MyList2 hidden while the view runs, then filled with the
// view's content and shown, or the graph drawn anew; after a database error the
// menus and the cursors as they were, the list as it was or the failed view's
// frame with what is wrong, and the error in a message box.
namespace qm::viewer {

class MainMenus;

class ViewDisplay : public ViewWindow {
  public:
    struct Controls {
        QWidget *window;
        ui::ReportList *list; // MyList2
        QWidget *tree;        // MyList1
        QLabel *title;        // Label1
        QLabel *subtitle;     // Label2
        const MainMenus *menus;
        std::function<bool()> graphShown;
        std::function<void()> redrawGraph;
        UiLanguage language;
    };

    explicit ViewDisplay(Controls controls);

    void viewStarted(bool reportMenus, bool graphMenus) override;
    bool graphShown() const override;
    void viewEnded(const ViewResult &result, ViewEnd end, ListOpens opens) override;
    void viewFailed(const QString &message) override;
    void viewFailed(const QString &message, const ViewResult &frame) override;

    // The content of the last run, with the cells beyond the last column that the
    // list does not show.
    const ViewResult &shown() const { return shown_; }

  private:
    void fillList(const ViewResult &result);
    void setBusyCursor(bool busy);
    // The menus and cursors of a run that did not end, as they were before it; false
    // when no run was on.
    bool restoreAfterRun();
    void tell(const QString &message);

    // The items a run enables or disables: the graph items and the day summing (N10),
    // which the views that write no graph rows (the event and daily alarm views)
    // switch off; then Excel1 and the report items N2, N23.
    static constexpr std::array<const char *, 6> kRunItems = {"N_Graf", "N_Graf1", "N10", "Excel1", "N2", "N23"};

    Controls controls_;
    ViewResult shown_;
    // Between viewStarted and the run's end.
    bool running_ = false;
    // Counts the runs, so that a run's late hiding of the list never hides a later one's.
    unsigned runs_ = 0;
    bool listWasVisible_ = false;
    std::array<bool, kRunItems.size()> itemsWereEnabled_{};
};

} // namespace qm::viewer
