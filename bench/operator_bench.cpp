// What the operator waits for: his steps through the viewer's main window on a
// year of 500 pipes (dispatcharchive.h), on a real display (a private Xvfb when
// there is none), each timed from its input event, a click or a key, to the last
// paint it caused once the window has settled. The steps: the start, the calendar
// moved a year back and forth before any view is open, a pipe selected, the month
// switch, each view of the month that the pipe's menu offers, the calendar moved
// by a day, a month and a year in the daily view, and the daily report's preview. The scenario runs a few times
// from a new window; each step's median and worst time are printed, the goal being
// 200 ms.
#include "bench/dispatcharchive.h"
#include "bench/pairs.h"

#include "platform/process/process.h"
#include "platform/ui/messagebox.h"
#include "viewer/mainwindow/program.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::viewer;

namespace {

using Clock = std::chrono::steady_clock;

// A window has settled when nothing was painted for this long.
constexpr auto kQuiet = std::chrono::milliseconds(700);
constexpr double kGoalMs = 200;
constexpr int kRuns = 3;

void fail(const std::string &what)
{
    std::fprintf(stderr, "operator_bench: %s\n", what.c_str());
    std::exit(1);
}

// The UI thread's processor time: on a shared machine a step's wall time holds
// the turns other programs took.
Clock::duration threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The application that notes when each paint ended: a widget's paint event, or the
// window's update that paints and flushes its widgets.
class PaintClock final : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool handled = QApplication::notify(receiver, event);
        if (type == QEvent::Paint || type == QEvent::UpdateRequest) {
            lastPaint = Clock::now();
            cpuAtLastPaint = threadCpu();
        }
        return handled;
    }

    Clock::time_point lastPaint;
    Clock::duration cpuAtLastPaint{};
};

PaintClock *paints = nullptr;

// Runs the events, sleeping between them, until `done`.
void pumpUntil(const std::function<bool()> &done, int limitMs, const char *failure)
{
    QElapsedTimer limit;
    limit.start();
    QTimer tick; // wakes the wait below
    tick.start(10);
    while (!done()) {
        if (limit.elapsed() > limitMs)
            fail(failure);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct Step {
    std::string name;
    std::vector<double> milliseconds = {}, cpuMilliseconds = {};
    std::vector<std::string> messages = {}; // message boxes the step showed
};

std::vector<Step> steps;
Step *current = nullptr;

Step &step(const std::string &name)
{
    for (Step &s : steps) {
        if (s.name == name)
            return s;
    }
    return steps.emplace_back(Step{name});
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Lets the window paint what it has to until nothing was painted for kQuiet.
void settle()
{
    const Clock::time_point from = Clock::now();
    pumpUntil([from] { return Clock::now() - std::max(paints->lastPaint, from) >= kQuiet; }, 120000,
              "the window did not settle within two minutes");
}

// Sends the input and lets the window work until it settles; the milliseconds from
// the input to the last paint before that. A modal dialog that the input opened (the
// report's preview) is closed once it has settled.
double timeInput(const std::string &name, const std::function<void()> &input)
{
    settle();
    current = &step(name);
    const Clock::time_point start = Clock::now();
    const Clock::duration cpuStart = threadCpu();
    paints->lastPaint = start;
    paints->cpuAtLastPaint = cpuStart;
    std::optional<std::pair<Clock::time_point, Clock::duration>> settledAt;
    // The watch ticks in whichever loop runs, a modal dialog's too.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (settledAt || Clock::now() - paints->lastPaint < kQuiet)
            return;
        settledAt = {paints->lastPaint, paints->cpuAtLastPaint};
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    watch.start();
    input();
    pumpUntil([&] { return settledAt.has_value(); }, 120000, "the window did not settle within two minutes");
    // What a closed dialog repaints is not the step's.
    settle();
    const double wall = milliseconds(settledAt->first - start);
    current->milliseconds.push_back(wall);
    current->cpuMilliseconds.push_back(milliseconds(settledAt->second - cpuStart));
    current = nullptr;
    return wall;
}

// The operator's hands on one window.
class Operator {
  public:
    explicit Operator(TTarvenix &window) : window_(window), calendar_(window.findChild<QDateEdit *>(QStringLiteral("Kalend")))
    {
    }

    // Opens the main menu's submenu with a click; the item is clicked by `item`.
    void openMenu(const char *menu)
    {
        QMenuBar *bar = window_.menuBar();
        QMenu *popup = window_.menus().popup(menu);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup->menuAction()).center());
        pumpUntil([popup] { return popup->isVisible(); }, 30000, "a menu did not open");
        if (!QTest::qWaitForWindowExposed(popup))
            fail("a menu was not shown");
    }

    std::function<void()> menuItem(const char *menu, const char *item)
    {
        return [this, menu, item] {
            QMenu *popup = window_.menus().popup(menu);
            QAction *action = window_.menus().action(item);
            if (!action->isVisible() || !action->isEnabled())
                fail(std::string("the item ") + item + " is not in the menu");
            bool chosen = false;
            const QMetaObject::Connection heard =
                QObject::connect(action, &QAction::triggered, [&chosen] { chosen = true; });
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
            QObject::disconnect(heard);
            if (!chosen)
                fail(std::string("the click missed the item ") + item);
        };
    }

    std::function<void()> clickPipe(int index)
    {
        return [this, index] {
            QTreeWidget *tree = window_.pipeTree();
            QTreeWidgetItem *item = tree->topLevelItem(index);
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        };
    }

    std::function<void()> click(const char *name)
    {
        return [this, name] {
            auto *button = window_.findChild<QAbstractButton *>(QLatin1String(name));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
    }

    // The key on the calendar's section, which the operator put the cursor in before.
    std::function<void()> calendarKey(QDateTimeEdit::Section section, Qt::Key key)
    {
        calendar_->setFocus();
        calendar_->setCurrentSection(section);
        return [this, key] { QTest::keyClick(calendar_, key); };
    }

  private:
    TTarvenix &window_;
    QDateEdit *calendar_;
};

// One run of the steps, from a new window.
double operatorSteps(const bench::DispatchArchive &archive)
{
    QDir::setCurrent(archive.home);
    qputenv("QUELMAR_HOME", QFile::encodeName(archive.home));
    TTarvenix::Options options;
    const QDateTime now(archive.size.firstDay.addDays(archive.size.days), QTime(12, 0));
    options.clock = [now] { return now; };
    std::unique_ptr<TTarvenix> window;
    double total = timeInput("start, the window shown with its pipes", [&] {
        window = makeMainWindow(UiLanguage::Russian, options);
        window->showMaximized();
        // As a window manager maximises it, which a bare X server does not.
        window->setGeometry(window->screen()->availableGeometry());
    });
    if (window->pipeTree()->topLevelItemCount() == 0)
        fail("the pipe list stayed empty");
    // The operator's keys go to the window he works in.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        fail("the window did not become active");
    Operator hands(*window);
    using Section = QDateTimeEdit::Section;
    total += timeInput("calendar a year back (Down), no view open", hands.calendarKey(Section::YearSection, Qt::Key_Down));
    total += timeInput("calendar a year forward (Up), no view open", hands.calendarKey(Section::YearSection, Qt::Key_Up));
    total += timeInput("a pipe selected (click)", hands.clickPipe(window->pipeTree()->topLevelItemCount() / 2));
    total += timeInput("the month switch (click)", hands.click("RadioMon"));
    // From the viewer's today to the archive's last month.
    total += timeInput("calendar a day back (spin button), no view open", hands.click("SpinButton1Down"));
    const struct {
        const char *name, *item;
    } views[] = {
        {"daily view of the month", "DailyData"},       {"hourly view of the month", "N50"},
        {"operative view of the month", "N4"},
        {"alarms of the month", "Alarms"},              {"interventions of the month", "Interventions"},
        {"daily alarm data of the month", "DailyAlarmData"}, {"security archive of the month", "SecurityArchive"},
    };
    for (const auto &[name, item] : views) {
        hands.openMenu("N1");
        total += timeInput(name, hands.menuItem("N1", item));
    }
    hands.openMenu("N1");
    total += timeInput("daily view again", hands.menuItem("N1", "DailyData"));
    total += timeInput("calendar a day back (spin button), daily view", hands.click("SpinButton1Down"));
    total += timeInput("calendar a month back (Down), daily view", hands.calendarKey(Section::MonthSection, Qt::Key_Down));
    total += timeInput("calendar a year back (Down), daily view", hands.calendarKey(Section::YearSection, Qt::Key_Down));
    total += timeInput("calendar a year forward (Up), daily view", hands.calendarKey(Section::YearSection, Qt::Key_Up));
    hands.openMenu("N2");
    total += timeInput("daily report's preview", hands.menuItem("N2", "N90"));
    return total;
}

void OperatorSteps(benchmark::State &state, const bench::DispatchArchive *archive)
{
    for (auto _ : state)
        state.SetIterationTime(operatorSteps(*archive) / 1000);
}

void printSteps(const bench::DispatchArchive &archive)
{
    std::printf("the operator's steps on %d pipes × %d days, from the input to the last paint (goal: %.0f ms);\n"
                "the median of %d runs, the worst, and the UI thread's processor time in it:\n",
                int(archive.pipeKeys.size()), archive.size.days, kGoalMs, kRuns);
    for (Step &s : steps) {
        const double median = bench::medianOf(s.milliseconds);
        std::printf("  %-52s %6.0f ms (worst %5.0f ms; processor %5.0f ms)%s\n", s.name.c_str(), median,
                    *std::max_element(s.milliseconds.begin(), s.milliseconds.end()),
                    bench::medianOf(s.cpuMilliseconds), median > kGoalMs ? "  over the goal" : "");
        for (const std::string &message : s.messages)
            std::printf("      message box: %s\n", message.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::onADisplay(argv, QUELMAR_BENCH_WITH_DISPLAY);
    qputenv("QT_QPA_PLATFORM", "xcb");
    process::readTimeZoneOnce(); // as the viewer does
    PaintClock application(argc, argv);
    paints = &application;
    // The calendar's text cursor, once a key put the focus there, blinks for as long
    // as it keeps the focus: half a second apart, each blink repaints its line
    // through the window, which would never settle. It is no step's work.
    QApplication::setCursorFlashTime(0);
    QLoggingCategory::setFilterRules(QStringLiteral("qm.report.info=false"));
    benchmark::Initialize(&argc, argv);

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/operator-bench-XXXXXX"));
    const QString top = folder.path();
    for (const char *sub : {"runtime", "printed"})
        QDir(top).mkpath(QLatin1String(sub));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(top + QStringLiteral("/runtime")));
    qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(top + QStringLiteral("/printed")));
    qputenv("QUELMAR_PROGRAMS_DIR", QUELMAR_BENCH_PROGRAMS_DIR);
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &request) {
        if (current)
            current->messages.push_back(request.text.toStdString());
        return int(ui::IDOK);
    });
    const bench::DispatchArchive archive =
        bench::keptOrWrittenArchive(top + QStringLiteral("/full"), bench::sizeFromEnvironment());

    benchmark::RegisterBenchmark("OperatorSteps", OperatorSteps, &archive)
        ->UseManualTime()
        ->Iterations(kRuns)
        ->Unit(benchmark::kMillisecond);
    bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    bench::printLoad("after");
    printSteps(archive);
    benchmark::Shutdown();
    ui::setMessageBoxHook({});
    return 0;
}
