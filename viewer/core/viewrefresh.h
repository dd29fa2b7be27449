#pragma once

#include "viewer/core/viewroutines.h"
#include "viewer/core/viewerstate.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The shown view run again: when the adapter tells that it stored data
// (WM_DATA_STORED), on the refresh timer, after the period or the pipe changed; and
// the closing of a view. A view routine that waits in a dialog lets events run: a
// notice that arrives meanwhile starts no second view inside the first, it is held
// and done once when the view ends.
//
// A notice names the pipe by its key, computer × 10 + run, also for a computer that
// calls in (serial number × 10 + run). A workstation, which no notice reaches, runs
// its data views again on the refresh timer only when the shown pipe's stored rows
// changed since the view ran, so that its list stays where the operator scrolled it
// until there is something new to show.
namespace qm::viewer {

// What the window tells the refresh of itself.
struct RefreshWindow {
    std::function<bool()> archiverWaiting;    // the viewer waits for the archiver
    std::function<bool()> operWindowOpen;     // the hourly values of the last two polls are shown
    std::function<bool()> historyGridVisible; // the poll history grid is shown
    std::function<bool()> liveQueryOpen;      // the live values window's query is open
    // A mark of the selected pipe's stored rows of a kind that changes as rows land
    // (their count and the last date); empty where the kind has none.
    std::function<QString(char kind)> storedRowsMark;
};

class ViewRunner {
  public:
    ViewRunner(ViewerState &state, const ViewRoutines &routines, RefreshWindow window);

    // Runs a view routine by name; nothing for an empty name.
    void runView(const QString &name);
    bool viewRunning() const { return running_; }

    // The adapter's notice: wParam run × 256 + the letter, lParam the flow computer.
    void WM_DATA_STORED(std::uint32_t wParam, std::uint32_t lParam);
    void Timer1Timer();
    void Mess_Time(char kind, std::int32_t pipeKey);

    // The period changed: the shown view of a kind that follows the period runs again.
    void Zapusk();
    // Another pipe was selected and its row found.
    void rerunAfterSelection();
    // The calendar moved to `date`.
    void KalendChange(QDate date);
    // The day and the month switch.
    void radio1();
    void Radio2();

    // Closes the view: the view state is reset, a graph or comparison is left, the
    // live values window is told through its routine when the view came from it.
    void ClList2();

  private:
    void decodeCalendar(QDate date);
    bool noticeBlocked() const;
    // The view shown is that of the pipe `pipeKey`, or of an object it belongs to.
    bool showsPipe(std::int32_t pipeKey) const;
    // The routine that runs the shown view again on a notice or the timer; none.
    QString rerunOf(char kind);
    QString markOfShownRows() const;

    ViewerState &state_;
    const ViewRoutines &routines_;
    RefreshWindow window_;
    bool running_ = false;
    std::optional<std::pair<char, std::int32_t>> held_;
    // A workstation's mark of the rows the shown view was run over.
    QString shownRowsMark_;
};

} // namespace qm::viewer
