// The shown view run again: the re-run table by kind for a period change, a pipe
// change and a notice, in Workstation mode and with the three instantaneous views;
// notices that do not match or come at the wrong time; a notice held while a view
// waits in a dialog; the closing of a view; the calendar in day and month mode.
#include "viewer/core/viewrefresh.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace qm::viewer {
namespace {

// RecordingViews registers exactly these names. A routine left out here cannot be recorded, so a
// table row that expects it would fail.
const char *const kAllRoutines[] = {
    routine::sytki,      routine::Sytki38,     routine::Mesjac,     routine::hour,       routine::hour_switch,
    routine::rour_switch, routine::N53Click,   routine::avarija,    routine::vmeshat,    routine::ArchBez,
    routine::avarija23,  routine::vmesh23,     routine::Sytki23,    routine::hour23,     routine::mgnov23,
    routine::CalKach23,  routine::DayAlarmes,  routine::statpar,    routine::mgnovP,     routine::Nakopl,
    routine::N94Click,   routine::history,     routine::histavar,   routine::OperMgnClick, routine::OperHourClick,
    routine::FOperP,     routine::N43Click,    routine::N38Click,   routine::N_GrafClick, routine::Comp_Sut,
    routine::Comp_SutN,  routine::Comp_Hour,   routine::Comp_HourN, routine::N52Click,
};

// Every routine registered; each notes its name when it runs.
class RecordingViews {
  public:
    // The closures keep the address of this object, so it has to stay where it was built: the
    // routines of a copy would still write into the first object's list.
    RecordingViews()
    {
        for (const char *name : kAllRoutines)
            routines.add(QLatin1String(name), [this, name] {
                // Noted before the hook is called, so a hook sees its own run counted: during the
                // first run ran.size() is already 1.
                ran.append(QLatin1String(name));
                if (onRun)
                    onRun(QLatin1String(name));
            });
    }
    ViewRoutines routines;
    QStringList ran;
    std::function<void(const QString &)> onRun;
};

// The shown pipe is 72543, which a notice addresses as computer 7254 and run 3 (7254 * 10 + 3),
// and the calendar date agrees with SelYear, SelMonth and SelDay. Tests start from this matching
// state and change what they need.
class RefreshTest : public testing::Test {
  protected:
    RefreshTest() : runner(state, views.routines, window)
    {
        state.pipe.CurPipeId = 72543;
        state.context.CurPipeIdText = QStringLiteral("72543");
        state.view.calendarDate = QDate(2025, 6, 15);
        state.view.SelYear = 2025;
        state.view.SelMonth = 6;
        state.view.SelDay = 15;
    }
    // Flow computer 7254, run 3 as the adapter posts it.
    void notice(char letter) { runner.WM_DATA_STORED(3u * 256u + std::uint8_t(letter), 7254u); }

    // These three stand before runner because members are built in the order of declaration, and
    // the runner's constructor takes all three. Tests that set hooks in window then build a runner
    // of their own from it.
    ViewerState state;
    RecordingViews views;
    RefreshWindow window;
    ViewRunner runner;
};

using ViewerRerun = RefreshTest;
using ViewerPeriod = RefreshTest;

// For each row four triggers are tried in turn: Zapusk, rerunAfterSelection, and a notice carrying
// the row's own kind letter, first with WorkstationMode off and then on. An empty text in a column
// means that nothing may run.
TEST_F(ViewerRerun, TheRerunTableByKind)
{
    // kind, instantaneous view, on a period change, on a pipe change, on a notice,
    // on a notice in Workstation mode.
    const struct {
        char kind;
        int instant;
        const char *period;
        const char *pipe;
        const char *notice;
        const char *workstation;
    } cases[] = {
        {'a', 0, "avarija", "avarija", "avarija", ""},
        {'u', 0, "vmeshat", "vmeshat", "vmeshat", ""},
        {'d', 0, "sytki", "sytki", "sytki", ""},
        {'h', 0, "hour", "hour", "hour_switch", ""},
        {'r', 0, "hour", "hour", "rour_switch", ""},
        {'k', 0, "", "hour", "N53Click", ""},
        {'b', 0, "ArchBez", "ArchBez", "", ""},
        {'s', 0, "", "statpar", "statpar", "statpar"},
        {'c', 0, "", "mgnovP", "mgnovP", "mgnovP"},
        {'c', 1, "", "Nakopl", "Nakopl", "Nakopl"},
        {'c', 2, "", "mgnovP", "", ""},
        {'L', 0, "DayAlarmes", "DayAlarmes", "DayAlarmes", ""},
        {'A', 0, "avarija23", "avarija23", "avarija23", ""},
        {'U', 0, "vmesh23", "vmesh23", "vmesh23", ""},
        {'D', 0, "Sytki23", "Sytki23", "", ""},
        {'H', 0, "hour23", "hour23", "hour23", ""},
        {'M', 0, "mgnov23", "mgnov23", "mgnov23", "mgnov23"},
        {'Q', 0, "CalKach23", "", "CalKach23", ""},
        {'F', 0, "N94Click", "", "", ""},
        {'o', 0, "N52Click", "", "", ""},
        {'p', 0, "", "", "", ""},
        {'i', 0, "", "", "", ""},
        {'y', 0, "", "", "", ""},
        {'x', 0, "", "", "", ""},
    };
    // Joins what ran with commas, so one comparison checks both the names and their number: a
    // routine run twice would give "sytki,sytki" and not match "sytki".
    const auto ranAfter = [this](const std::function<void()> &action) {
        views.ran.clear();
        action();
        return views.ran.join(QLatin1Char(','));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.instant));
        state.view.CurDataKind = c.kind;
        state.view.InstantViewMode = c.instant;
        EXPECT_EQ(ranAfter([this] { runner.Zapusk(); }), QLatin1String(c.period));
        EXPECT_EQ(ranAfter([this] { runner.rerunAfterSelection(); }), QLatin1String(c.pipe));
        state.settings.WorkstationMode = false;
        EXPECT_EQ(ranAfter([this, &c] { notice(c.kind); }), QLatin1String(c.notice));
        state.settings.WorkstationMode = true;
        EXPECT_EQ(ranAfter([this, &c] { notice(c.kind); }), QLatin1String(c.workstation));
    }
}

// The shown kind 'd' and a 'd' notice for run 3 would run sytki, as the table test shows. The
// cases below change one thing each, so it is that thing alone which stops the view.
TEST_F(ViewerRerun, NoticesThatDoNotMatchOrComeAtTheWrongTimeRunNothing)
{
    state.view.CurDataKind = 'c';
    notice('m');
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("mgnovP")}) << "'m' is taken as 'c'";
    state.view.CurDataKind = 'd';
    const struct {
        const char *what;
        std::function<void(ViewerState &, RefreshWindow &)> before;
    } blocked[] = {
        {"another pipe", [](ViewerState &s, RefreshWindow &) { s.pipe.CurPipeId = 72542; }},
        {"no pipe", [](ViewerState &s, RefreshWindow &) { s.context.CurPipeIdText.clear(); }},
        {"another kind", [](ViewerState &s, RefreshWindow &) { s.view.CurDataKind = 'a'; }},
        {"a report", [](ViewerState &s, RefreshWindow &) { s.view.ReportBusy = true; }},
        {"a graph", [](ViewerState &s, RefreshWindow &) { s.view.GraphShown = true; }},
        {"the archiver", [](ViewerState &, RefreshWindow &w) { w.archiverWaiting = [] { return true; }; }},
    };
    for (const auto &c : blocked) {
        SCOPED_TRACE(c.what);
        ViewerState local = state;
        RefreshWindow localWindow;
        c.before(local, localWindow);
        RecordingViews localViews;
        ViewRunner localRunner(local, localViews.routines, localWindow);
        // The low byte is the kind letter and the byte above it the run: 3 * 256 + 100 for 'd'
        // makes 868. The second number is the computer, 7254.
        localRunner.WM_DATA_STORED(3u * 256u + 'd', 7254u);
        EXPECT_TRUE(localViews.ran.isEmpty());
    }
}

// The views of a computer that calls in filter by its serial number alone; the
// adapter's notice and the pipe's key name the run as well.
TEST_F(ViewerRerun, ANoticeRunsTheViewOfACallingInPipeAndOfAnObjectWithThePipe)
{
    state.view.CurDataKind = 'd';
    // The text now lacks the run digit while CurPipeId stays 72543, so the notice of run 3 still
    // has to find the view.
    state.context.CurPipeIdText = QStringLiteral("7254");
    notice('d');
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("sytki")});

    views.ran.clear();
    TNodeRec object;
    // The notice is for run 3, which is the second member. CurPipeId below is 72541, run 1, which
    // would not match by itself, so the match has to come from the member list of the selected
    // node.
    object.members = {{72541, 1.0}, {72543, 1.0}};
    TreeNode node;
    node.record = object;
    state.pipe.nodes = NodeTable({node});
    state.pipe.CurNodeIndex = 0;
    state.pipe.CurPipeId = 72541;
    state.pipe.ObjectSelected = true;
    notice('d');
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("sytki")}) << "the object's second member";
}

// A workstation hears no notice: its timer runs the data views again only once the
// shown pipe's stored rows changed.
TEST_F(ViewerRerun, AWorkstationsTimerRunsTheDailyViewWhenItsRowsChanged)
{
    state.settings.WorkstationMode = true;
    QString mark = QStringLiteral("3|2025-06-03");
    QList<char> asked;
    // Reads mark by reference, so the assignments further down change what the runner is told
    // without a new hook.
    window.storedRowsMark = [&](char kind) {
        asked.append(kind);
        return mark;
    };
    ViewRunner seat(state, views.routines, window);
    state.view.CurDataKind = 'd';
    seat.runView(QStringLiteral("sytki"));
    views.ran.clear();
    seat.Timer1Timer();
    EXPECT_TRUE(views.ran.isEmpty()) << "nothing new";
    mark = QStringLiteral("4|2025-06-04");
    // Two ticks after one change: the first finds "4|2025-06-04" in place of the old mark and runs
    // the view, the second finds the same mark again and does not.
    seat.Timer1Timer();
    seat.Timer1Timer();
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("sytki")}) << "once for the new row";
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](char kind) { return kind == 'd'; }));

    views.ran.clear();
    // An empty mark differs from the last one too, yet it must not count as a change.
    mark.clear();
    seat.Timer1Timer();
    EXPECT_TRUE(views.ran.isEmpty()) << "a kind without a mark is not run";
}

TEST_F(ViewerRerun, ANoticeWhileAViewWaitsInADialogIsHeldAndDoneOnce)
{
    state.view.CurDataKind = 'd';
    views.onRun = [this](const QString &name) {
        // The size check limits the notices to the first run. Without it the run made for the held
        // notices would send two more, and so on without end.
        if (name == QLatin1String("sytki") && views.ran.size() == 1) {
            notice('d');
            notice('d');
        }
    };
    runner.runView(QStringLiteral("sytki"));
    EXPECT_EQ(views.ran, (QStringList{QStringLiteral("sytki"), QStringLiteral("sytki")}));
}

TEST_F(ViewerRerun, TheTimerRefreshesTheShownPipeAndThePollWindowsFollow)
{
    state.view.CurDataKind = 's';
    runner.Timer1Timer();
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("statpar")});
    EXPECT_EQ(state.view.NotifiedPipeId, 72543);

    views.ran.clear();
    state.context.CurPipeIdText.clear();
    runner.Timer1Timer();
    EXPECT_TRUE(views.ran.isEmpty()) << "no pipe and no live query";
    // The pipe text is still empty here. The open live query is what lets the tick through, and
    // with the oper window open FOperP runs, although the kind is still 's'.
    window.liveQueryOpen = [] { return true; };
    window.operWindowOpen = [] { return true; };
    ViewRunner live(state, views.routines, window);
    live.Timer1Timer();
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("FOperP")}) << "key 0 matches no pipe";

    views.ran.clear();
    state.view.CurDataKind = 'i';
    window = RefreshWindow();
    window.historyGridVisible = [] { return true; };
    ViewRunner history(state, views.routines, window);
    // 'i' is below 256, so the run is 0, and the notice names computer 1 while no pipe is shown.
    // The history routine runs all the same, as the grid is visible; in the table test, without
    // that hook, kind 'i' runs nothing.
    history.WM_DATA_STORED('i', 1);
    EXPECT_EQ(views.ran, QStringList{QStringLiteral("history")});
}

TEST_F(ViewerRerun, ClosingAViewResetsTheViewState)
{
    state.view.CurDataKind = 'd';
    state.view.RangeNotAsked = false;
    state.view.AskChromPresentation = false;
    state.view.MultiReportMode = true;
    state.pipe.marks.toggle({1, QDate(2025, 6, 15), 25, false});
    runner.ClList2();
    EXPECT_EQ(state.view.CurDataKind, 'x');
    EXPECT_TRUE(state.view.RangeNotAsked);
    EXPECT_TRUE(state.view.AskChromPresentation);
    EXPECT_FALSE(state.view.MultiReportMode);
    EXPECT_EQ(state.pipe.marks.MarkedPipeCount(), 0);
    EXPECT_TRUE(views.ran.isEmpty()) << "without the live window nothing is called";

    // The kind is 'x' by now, from the first closing. With these two flags set the second closing
    // has to run N43Click first and OperMgnClick after it.
    state.view.FromLiveWindow = true;
    state.view.GraphShown = true;
    runner.ClList2();
    EXPECT_EQ(views.ran, (QStringList{QStringLiteral("N43Click"), QStringLiteral("OperMgnClick")}));
}

// From 15 June 2025 a step to 16 June reruns in day mode. In month mode 20 June stays in the
// selected month and runs nothing, while 1 July does rerun.
TEST_F(ViewerPeriod, TheCalendarRerunsByDayOrByMonth)
{
    state.view.CurDataKind = 'd';
    const struct {
        bool dayMode;
        QDate to;
        bool rerun;
    } cases[] = {
        {true, QDate(2025, 6, 16), true},   {false, QDate(2025, 6, 20), false}, {false, QDate(2025, 7, 1), true},
        {false, QDate(2024, 6, 15), true}, // the same month of another year
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to.toString(Qt::ISODate).toStdString());
        state.view.calendarDate = QDate(2025, 6, 15);
        state.view.SelYear = 2025;
        state.view.SelMonth = 6;
        state.view.DayMode = c.dayMode;
        state.view.MonthMode = !c.dayMode;
        views.ran.clear();
        runner.KalendChange(c.to);
        EXPECT_EQ(views.ran.size(), c.rerun ? 1 : 0);
        // The day is taken over even where nothing reruns: 20 June in month mode leaves SelDay at
        // 20.
        EXPECT_EQ(state.view.SelDay, c.to.day());
    }
}

} // namespace
} // namespace qm::viewer
