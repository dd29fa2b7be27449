/*
 * Decides when the shown view is run again, and runs it by name. Stored-data notices and timer
 * ticks both end in Mess_Time, which checks them against the shown kind and pipe; calendar, mode
 * and selection changes go to runView without that check. While runView has a routine running,
 * Mess_Time holds a notice back, and runView replays it afterwards. Whoever calls Mess_Time must
 * set NotifyPending first, since the notice is ignored without it.
 */
#include "viewer/core/viewrefresh.h"

#include "viewer/core/viewrerun.h"

#include <QScopeGuard>

#include <algorithm>

namespace qm::viewer {

namespace {

// A callback that was not supplied counts as a no.
bool called(const std::function<bool()> &question)
{
    return question && question();
}

InstantView instantViewOf(const ViewPeriodState &view)
{
    return InstantView(view.InstantViewMode);
}

} // namespace

ViewRunner::ViewRunner(ViewerState &state, const ViewRoutines &routines, RefreshWindow window)
    : state_(state), routines_(routines), window_(std::move(window))
{
}

void ViewRunner::runView(const QString &name)
{
    if (name.isEmpty())
        return;
    running_ = true;
    {
        // The guard clears running_ even if the routine throws, and the block ends before the
        // replay below, where Mess_Time would otherwise hold the notice again.
        const auto done = qScopeGuard([this] { running_ = false; });
        routines_.run(name);
    }
    shownRowsMark_ = markOfShownRows();
    // What came in while the view waited is done once now.
    if (const auto held = std::exchange(held_, std::nullopt)) {
        // held_ is already empty here, so the runView inside Mess_Time does not replay the same
        // notice.
        state_.view.NotifyPending = true;
        Mess_Time(held->first, held->second);
        state_.view.NotifyPending = false;
    }
}

void ViewRunner::WM_DATA_STORED(std::uint32_t wParam, std::uint32_t lParam)
{
    ViewPeriodState &view = state_.view;
    view.RefreshRunning = false;
    view.NotifyPending = true;
    // The low byte is the kind, and the bits above it go into the key's last digit: wParam 0x0268
    // with lParam 15 gives 'h' and key 152.
    char kind = char(wParam & 0xFF);
    if (kind == 'm')
        kind = 'c';
    // In 32 bits, as the adapter's numbers are.
    const std::int32_t pipeKey = std::int32_t(lParam * 10u + (wParam >> 8));
    Mess_Time(kind, pipeKey);
    view.NotifyPending = false;
}

void ViewRunner::Timer1Timer()
{
    const QString &pipeText = state_.context.CurPipeIdText;
    if (pipeText.isEmpty() && !called(window_.liveQueryOpen))
        return;
    ViewPeriodState &view = state_.view;
    view.NotifyPending = true;
    // The key, as a notice names the pipe; 0 for no pipe: it matches none.
    view.NotifiedPipeId = pipeText.isEmpty() ? 0 : state_.pipe.CurPipeId;
    Mess_Time(view.CurDataKind, view.NotifiedPipeId);
    view.NotifyPending = false;
}

bool ViewRunner::showsPipe(std::int32_t pipeKey) const
{
    const PipeSelectionState &pipe = state_.pipe;
    if (state_.context.CurPipeIdText.isEmpty())
        return false;
    if (!pipe.ObjectSelected)
        return pipe.CurPipeId == pipeKey;
    if (pipe.CurNodeIndex < 0 || pipe.CurNodeIndex >= pipe.nodes.size())
        return false;
    const std::vector<NodeMember> &members = pipe.nodes.at(pipe.CurNodeIndex).record.members;
    return std::any_of(members.begin(), members.end(), [pipeKey](const NodeMember &m) { return m.key == pipeKey; });
}

QString ViewRunner::rerunOf(char kind)
{
    const bool workstation = state_.settings.WorkstationMode;
    const InstantView instant = instantViewOf(state_.view);
    QString rerun = rerunOnNotice(kind, instant, workstation);
    if (!rerun.isEmpty() || !workstation)
        return rerun;
    // Workstation mode named no rerun, so the view runs again only if the stored rows differ from
    // those last shown. An empty mark leaves nothing to compare, and nothing runs.
    const QString mark = markOfShownRows();
    if (mark.isEmpty() || mark == shownRowsMark_)
        return {};
    return rerunOnNotice(kind, instant, false);
}

QString ViewRunner::markOfShownRows() const
{
    if (!state_.settings.WorkstationMode || !window_.storedRowsMark)
        return {};
    return window_.storedRowsMark(state_.view.CurDataKind);
}

bool ViewRunner::noticeBlocked() const
{
    const ViewPeriodState &view = state_.view;
    return view.ReportBusy || view.GraphShown || !view.NotifyPending || called(window_.archiverWaiting);
}

void ViewRunner::Mess_Time(char kind, std::int32_t pipeKey)
{
    if (noticeBlocked())
        return;
    if (running_) {
        // There is one place only: a later notice replaces the one held.
        held_ = {kind, pipeKey};
        return;
    }
    ViewPeriodState &view = state_.view;
    view.RefreshRunning = true;
    // 'x' and 0 are ruled out by name because the timer passes CurDataKind itself as the kind,
    // which would match.
    if (view.CurDataKind != 'x' && view.CurDataKind != 0 && kind == view.CurDataKind && showsPipe(pipeKey))
        runView(rerunOf(kind));
    if (called(window_.operWindowOpen)) {
        view.RefreshRunning = false;
        runView(QString::fromLatin1(routine::FOperP));
    }
    if (called(window_.historyGridVisible) && view.CurDataKind == 'i')
        runView(QString::fromLatin1(routine::history));
    view.RefreshRunning = false;
}

void ViewRunner::Zapusk()
{
    runView(rerunOnPeriodChange(state_.view.CurDataKind));
}

void ViewRunner::rerunAfterSelection()
{
    runView(rerunOnPipeChange(state_.view.CurDataKind, instantViewOf(state_.view)));
}

void ViewRunner::decodeCalendar(QDate date)
{
    ViewPeriodState &view = state_.view;
    view.calendarDate = date;
    view.SelYear = date.year();
    view.SelMonth = date.month();
    view.SelDay = date.day();
}

// A move within the month changes nothing in month mode; the year counts too.
void ViewRunner::KalendChange(QDate date)
{
    const ViewPeriodState &view = state_.view;
    // Taken before decodeCalendar overwrites them. In month mode a move from 5 to 20 March runs
    // nothing, one from March 2024 to March 2025 does.
    const std::pair<int, int> before{view.SelYear, view.SelMonth};
    decodeCalendar(date);
    if (view.DayMode || before != std::pair(view.SelYear, view.SelMonth))
        Zapusk();
}

void ViewRunner::radio1()
{
    state_.view.DayMode = true;
    state_.view.MonthMode = false;
    Zapusk();
}

void ViewRunner::Radio2()
{
    state_.view.DayMode = false;
    state_.view.MonthMode = true;
    Zapusk();
}

// Goes back to showing no view. The comparison's routine runs while CompareMode is still set, and
// GraphShown is tested only after it. The routines are called directly, not through runView, so no
// held notice is replayed and the row mark stays as it was.
void ViewRunner::ClList2()
{
    ViewPeriodState &view = state_.view;
    if (view.CompareMode) {
        routines_.run(QString::fromLatin1(routine::N43Click));
        view.CompareMode = false;
    }
    view.MultiReportMode = false;
    state_.pipe.marks.clear();
    view.CurDataKind = 'x';
    view.GraphQuantity = state_.settings.ICsOption ? 'd' : 'r';
    if (view.GraphShown)
        routines_.run(QString::fromLatin1(routine::N43Click));
    if (view.FromLiveWindow)
        routines_.run(QString::fromLatin1(routine::OperMgnClick));
    // Brings the selected year, month and day back in line with the calendar's date.
    decodeCalendar(view.calendarDate);
    view.RangeNotAsked = true;
    view.AskChromPresentation = true;
}

} // namespace qm::viewer
