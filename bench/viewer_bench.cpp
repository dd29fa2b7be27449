// The viewer at the size of a dispatch centre: a year of 500 pipes (dispatcharchive.h),
// generated into a temporary folder or kept between runs, and the main window working
// on it offscreen, each against bare programs doing the same work (barework.h):
//   1. a pipe's month in the daily and the hourly view, from the click on the pipe
//      until the list holds its rows, against the month read bare and its rows
//      written into a bare Sgraf, and against the bare query alone;
//   2. the viewer's SQL search over a year of one pipe's hourly rows against the same
//      query run bare;
//   3. the monthly commercial report of one pipe printed into a PDF, and the
//      automatic monthly reports that the dispatcher asks for at two pipe counts,
//      against the report's reading and writing done bare with the same document
//      drawn into a file per report, and against the drawing alone; the peak memory
//      of the automatic reports of each count in a process of its own, from its start;
//   4. the viewer's start, in a process of its own as the operator starts it, to a
//      usable window (shown, the pipe list filled, the first pipe selected), every
//      table it opens opened for the first time in the process, against its start on
//      the same pipes with empty archive tables.
// Each benchmark's iterations are rounds in which the sides take turns, so that a
// shared machine that grows busier or quieter moves them alike; each figure is the
// median of the rounds' ratios, with their spread. The files are read once before,
// and a round that is not counted goes first, so that no side meets a cold cache.
#include "bench/barework.h"
#include "bench/dispatcharchive.h"
#include "bench/pairs.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "common/messages.h"
#include "platform/process/process.h"
#include "platform/report/composite.h"
#include "platform/tables/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/reportlist.h"
#include "platform/winmsg/window.h"
#include "viewer/core/tablesearch.h"
#include "viewer/mainwindow/program.h"
#include "viewer/printing/reportjob.h"
#include "viewer/reports/autoreports.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace qm;
using namespace qm::viewer;

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "viewer_bench: %s\n", what);
    std::exit(1);
}

bool pumpUntil(const std::function<bool()> &done, int milliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double secondsOf(const std::function<void()> &work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void useHome(const bench::DispatchArchive &archive)
{
    qputenv("QUELMAR_HOME", QFile::encodeName(archive.home));
    QDir::setCurrent(archive.home);
}

// Every report goes straight into a PDF of the print folder; while `counting`, the
// report's document is kept, for the bare side to draw and to check the automatic
// reports by.
class PdfOutput final : public reports::ReportOutput {
  public:
    void preview(report::CompositeReport &job, const reports::ReportComposition &) override { print(job); }
    void print(report::CompositeReport &job, const reports::ReportComposition &) override { print(job); }

    int printed = 0;
    bool counting = false;
    report::Document document;

  private:
    void print(report::CompositeReport &job)
    {
        if (counting)
            document = job.layOut();
        if (job.printDirect())
            ++printed;
    }
};

// The main window on a home, shown, with its pipe list filled.
struct Viewer {
    PdfOutput output;
    std::unique_ptr<TTarvenix> window;
    std::map<int, QTreeWidgetItem *> pipes;

    explicit Viewer(const bench::DispatchArchive &archive)
    {
        window = start(archive, &output);
        // Each pipe of the list by its key, as selecting it tells.
        for (QTreeWidgetItemIterator it(window->pipeTree()); *it; ++it) {
            window->MyList1Change(*it);
            if (window->state().pipe.CurPipeId != 0)
                pipes[window->state().pipe.CurPipeId] = *it;
        }
        if (int(pipes.size()) != archive.pipeKeys.size()) {
            std::fprintf(stderr, "pipes in the list: %d of %d\n", int(pipes.size()), int(archive.pipeKeys.size()));
            fail("the pipe list does not hold every pipe");
        }
    }

    static QDate today(const bench::DispatchArchive &archive)
    {
        return archive.size.firstDay.addDays(archive.size.days);
    }

    static std::unique_ptr<TTarvenix> start(const bench::DispatchArchive &archive, reports::ReportOutput *output)
    {
        useHome(archive);
        TTarvenix::Options options;
        const QDateTime now(today(archive), QTime(12, 0));
        options.clock = [now] { return now; };
        options.reportOutput = output;
        // As the program starts it: the window with its report forms, shown.
        std::unique_ptr<TTarvenix> window = makeMainWindow(UiLanguage::Russian, options);
        window->showMaximized();
        if (!pumpUntil([&] { return window->pipeTree()->topLevelItemCount() > 0; }))
            fail("the pipe list stayed empty");
        QCoreApplication::processEvents();
        return window;
    }

    // The month of `day` in month mode, as the operator sets the calendar and the switch.
    void showMonth(QDate day)
    {
        window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->setDate(day);
        window->findChild<QRadioButton *>(QStringLiteral("RadioMon"))->click();
    }

    // Selects the pipe: the shown view runs again for it.
    int select(int pipeKey)
    {
        window->MyList1Change(pipes.at(pipeKey));
        return window->valueList()->rowCount();
    }
};

// --- the run --------------------------------------------------------------------------

struct BenchRun {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/viewer-bench-XXXXXX")};
    bench::DispatchArchive full;
    bench::DispatchArchive empty;
    QString printDir;
    double generationSeconds = 0;
    int messageBoxes = 0;
    // The window every benchmark but the start's works in, and the bare side.
    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<bench::BareLiveTables> live;
    std::unique_ptr<bench::BareWorkTables> work;
    // The operator's monthly report of the first pipe, as laid out.
    report::Document report;
};

BenchRun *run = nullptr;

// The month every benchmark shows: the last month before the viewer's today, the
// month of the automatic monthly reports.
QDate benchMonth()
{
    const QDate today = Viewer::today(run->full);
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// The daily period of the month (contract hour to contract hour).
bench::PeriodRows monthRows(int pipeKey)
{
    const QDateTime from(benchMonth(), QTime(10, 0));
    return {pipeKey, from, from.addMonths(1)};
}

// The pipes the benchmarks walk through, so that no two calls in a row read the
// same rows; both sides of a round take the same pipes.
int pipeOf(int step)
{
    const QList<int> &keys = run->full.pipeKeys;
    return keys[(step * 37) % keys.size()];
}

void clearPrintDir()
{
    QDir printed(run->printDir);
    for (const QString &pdf : printed.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        printed.remove(pdf);
}

int textsOf(const report::Document &document)
{
    int texts = 0;
    for (const report::Page &page : document.pages)
        texts += int(page.texts.size());
    return texts;
}

// --- comparisons ------------------------------------------------------------------------

// What the viewer does against the bare program doing the same work and a second
// bare figure, round by round.
struct Comparison {
    std::string name;
    std::string goal;
    std::string second; // what the second figure holds the viewer against; none: no second
    std::vector<double> viewer = {}, sameWork = {}, alone = {};
    bench::Ratios sameRatios = {}, secondRatios = {};
};

std::vector<Comparison> comparisons;

Comparison &comparison(const std::string &name)
{
    for (Comparison &c : comparisons) {
        if (c.name == name)
            return c;
    }
    fail("no such comparison");
    std::abort();
}

// A side's round: the seconds its calls took.
using Side = std::function<double(int round)>;

// Rounds of the sides in turn, one first that is not counted unless `warmed`. The
// viewer's time is the benchmark's.
void compare(benchmark::State &state, Comparison &c, const Side &viewer, const Side &sameWork, const Side &second,
             bool warmed = false)
{
    int round = 0;
    if (!warmed) {
        viewer(round);
        sameWork(round);
        if (second)
            second(round);
    }
    for (auto _ : state) {
        ++round;
        c.viewer.push_back(viewer(round));
        c.sameWork.push_back(sameWork(round));
        c.sameRatios.add(c.sameWork.back() / c.viewer.back());
        if (second) {
            c.alone.push_back(second(round));
            c.secondRatios.add(c.alone.back() / c.viewer.back());
        }
        state.SetIterationTime(c.viewer.back());
    }
}

// `calls` calls of `call` with the round's pipes; their seconds.
Side calls(int count, std::function<void(int pipeKey)> call)
{
    return [count, call = std::move(call)](int round) {
        return secondsOf([&] {
            for (int i = 0; i < count; ++i)
                call(pipeOf(round * count + i));
        });
    };
}

// --- 1. a pipe's month in the daily and the hourly view ---------------------------------

constexpr int kViewsPerRound = 10;

void monthInView(benchmark::State &state, const char *name, const char *routine, const QString &table,
                 int (bench::BareWorkTables::*sameWork)(bench::BareLiveTables &, const bench::PeriodRows &))
{
    Viewer &viewer = *run->viewer;
    viewer.showMonth(benchMonth());
    viewer.window->viewRunner().runView(QString::fromLatin1(routine));
    qint64 listed = 0, written = 0;
    compare(state, comparison(name), calls(kViewsPerRound, [&](int key) { listed += viewer.select(key); }),
            calls(kViewsPerRound, [&](int key) { written += (run->work.get()->*sameWork)(*run->live, monthRows(key)); }),
            calls(kViewsPerRound, [&](int key) { run->live->read(table, monthRows(key)); }));
    if (listed == 0 || written == 0)
        fail("a view or its bare side found no rows");
    state.counters["list rows"] = double(listed) / double(kViewsPerRound * (state.iterations() + 1));
    state.counters["Sgraf rows"] = double(written) / double(kViewsPerRound * (state.iterations() + 1));
}

void DailyView(benchmark::State &state)
{
    monthInView(state, "daily view", routine::sytki, QStringLiteral("sutki"), &bench::BareWorkTables::dailyView);
}

void HourlyView(benchmark::State &state)
{
    monthInView(state, "hourly view", routine::rour_switch, QStringLiteral("rour"),
                &bench::BareWorkTables::hourlyView);
}

// --- 2. the SQL search over a year of one pipe's hourly rows -----------------------------

constexpr int kSearchesPerRound = 4;

bench::PeriodRows yearRows(int pipeKey)
{
    const QDateTime from(run->full.size.firstDay, QTime(10, 0));
    return {pipeKey, from, from.addYears(1)};
}

void Search(benchmark::State &state)
{
    TableSearch &search = run->viewer->window->viewServices().search;
    compare(state, comparison("search"), calls(kSearchesPerRound, [&](int key) {
                const bench::PeriodRows year = yearRows(key);
                const SqlFilter filter = FilterPipeDateTime(key, year.from, year.to);
                tables::Query found = search.SQLSearch(search.live(QStringLiteral("rour")), filter, SearchOrder::ByDat);
                double sum = 0;
                for (bool more = found.first(); more; more = found.next()) {
                    for (int column = 0; column < found.columnCount(); ++column)
                        sum += found.field(column).asDouble();
                }
                benchmark::DoNotOptimize(sum);
            }),
            calls(kSearchesPerRound, [](int key) { run->live->read(QStringLiteral("rour"), yearRows(key)); }), {});
}

// --- 3. the monthly commercial report -------------------------------------------------

// The operator's way to a pipe's monthly report: the pipe selected, its daily view of
// the month opened, "Суточные данные" of the report menu. The report hides the list.
void printMonthlyReport(Viewer &viewer, int pipeKey)
{
    viewer.select(pipeKey);
    viewer.window->viewRunner().runView(QString::fromLatin1(routine::sytki));
    viewer.window->menus().action("N90")->trigger();
}

// The operator's report of the first pipe, its document kept.
void startReports(Viewer &viewer)
{
    viewer.showMonth(benchMonth());
    const int before = viewer.output.printed;
    viewer.output.counting = true;
    printMonthlyReport(viewer, run->full.pipeKeys.front());
    viewer.output.counting = false;
    if (viewer.output.printed != before + 1 || textsOf(viewer.output.document) == 0)
        fail("the monthly report printed nothing");
    run->report = viewer.output.document;
    clearPrintDir();
}

// One automatic monthly report asked for as the dispatcher asks; its month is the
// one before the viewer's today, the report day. The caller owns the dispatcher's
// window.
void requestMonthlyReport(TTarvenix &window, int pipeKey)
{
    const std::optional<AutoReportRequest::Message> message =
        AutoReportRequest::pack({std::uint32_t(pipeKey / 10), pipeKey % 10, '2'});
    if (!message)
        fail("an automatic report request could not be packed");
    const winmsg::SendResult sent =
        winmsg::SendMessage(window.endpoint().hwnd(), WM_AUTO_REPORT, message->wParam, message->lParam);
    if (sent.status != winmsg::SendStatus::Answered || sent.result != 1)
        fail("the viewer refused an automatic report request");
}

// The bare side of one pipe's report: its daily view's and its own reading and
// writing, and its document drawn into a file of its own.
void bareReport(int pipeKey, int file)
{
    run->work->dailyView(*run->live, monthRows(pipeKey));
    run->work->report(*run->live, pipeKey);
    bench::drawDocument(run->report, run->printDir + QStringLiteral("/bare%1.pdf").arg(file));
}

void drawAlone(int file)
{
    bench::drawDocument(run->report, run->printDir + QStringLiteral("/drawn%1.pdf").arg(file));
}

// A side whose files are cleared after its round, outside its time.
Side clearingAfter(Side side)
{
    return [side = std::move(side)](int round) {
        const double seconds = side(round);
        clearPrintDir();
        return seconds;
    };
}

constexpr int kReportsPerRound = 4;

void ReportOnePipe(benchmark::State &state)
{
    Viewer &viewer = *run->viewer;
    startReports(viewer);
    int file = 0;
    compare(state, comparison("report of 1 pipe"),
            clearingAfter(calls(kReportsPerRound, [&](int key) { printMonthlyReport(viewer, key); })),
            clearingAfter(calls(kReportsPerRound, [&](int key) { bareReport(key, ++file); })),
            clearingAfter(calls(kReportsPerRound, [&](int) { drawAlone(++file); })));
    state.counters["pages"] = double(run->report.pages.size());
    state.counters["texts"] = textsOf(run->report);
}

// The automatic run's start, the operator's report kept first: the first automatic
// report must be that report, which the bare side draws. The caller owns the
// dispatcher's window.
void startAutomaticReports(Viewer &viewer)
{
    startReports(viewer);
    // The queued reports print at the timer's next tick: the bench does not wait out its second.
    viewer.window->TimeReport->setInterval(0);
    const int before = viewer.output.printed;
    viewer.output.counting = true;
    requestMonthlyReport(*viewer.window, run->full.pipeKeys.front());
    const bool printed = pumpUntil([&] { return viewer.output.printed == before + 1; });
    viewer.output.counting = false;
    if (!printed)
        fail("the automatic report was not printed");
    if (viewer.output.document.pages.size() != run->report.pages.size() ||
        textsOf(viewer.output.document) != textsOf(run->report))
        fail("the automatic report is not the operator's report that the bare side draws");
    clearPrintDir();
}

// The peak resident memory of this process, in MiB.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

std::map<int, double> peakMiB; // of the automatic reports, by pipe count

// The reports of the first `count` pipes as the dispatcher has them printed each
// morning: its automatic report requests (WM_AUTO_REPORT, a monthly report each)
// through the message layer, a queue-full at a time, each queue printed by the
// window's report timer. The requests are sent outside the time; the seconds of the
// printing.
double printAllPipes(TTarvenix &window, const PdfOutput &output, const QList<int> &pipeKeys, int count)
{
    double seconds = 0;
    for (int first = 0; first < count; first += AutoReports::kQueueSize) {
        const int round = std::min(count - first, int(AutoReports::kQueueSize));
        const int printed = output.printed;
        for (int i = first; i < first + round; ++i)
            requestMonthlyReport(window, pipeKeys[i]);
        seconds += secondsOf([&] {
            if (!pumpUntil([&] { return output.printed == printed + round; }))
                fail("the automatic reports were not all printed");
        });
    }
    return seconds;
}

// --- the benchmark as a program of its own ------------------------------------------------

// "viewer_bench --child start <home>": the viewer started on the home, "ready" printed
// once its window is usable. "viewer_bench --child reports <home> <count>": the viewer
// started and the automatic reports of the first `count` pipes printed, then its peak
// resident memory in MiB. Each child has a runtime and a print folder of its own.
constexpr char kChildFlag[] = "--child";

int runChild(const QString &what, const QString &home, int count)
{
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &request) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        return int(ui::IDOK);
    });
    const bench::DispatchArchive archive = bench::dispatchArchiveOf(home, bench::sizeFromEnvironment());
    PdfOutput output;
    std::unique_ptr<TTarvenix> window = Viewer::start(archive, &output);
    if (what == QLatin1String("start")) {
        std::puts("ready");
        std::fflush(stdout);
        return 0;
    }
    const winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass),
                                    QString::fromUtf16(Caption::Dispatcher));
    window->TimeReport->setInterval(0);
    printAllPipes(*window, output, archive.pipeKeys, count);
    std::printf("%.1f\n", peakMemoryMiB());
    std::fflush(stdout);
    return 0;
}

// A child of the benchmark in its own runtime and print folders; the seconds until it
// printed its first line, and that line.
std::pair<double, QByteArray> runChildOf(const QStringList &arguments)
{
    const QTemporaryDir folders(run->folder.path() + QStringLiteral("/child-XXXXXX"));
    QDir(folders.path()).mkpath(QStringLiteral("runtime"));
    QDir(folders.path()).mkpath(QStringLiteral("printed"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUELMAR_RUNTIME_DIR"), folders.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QUELMAR_PRINT_DIR"), folders.filePath(QStringLiteral("printed")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto begin = std::chrono::steady_clock::now();
    child.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kChildFlag)} + arguments);
    while (!child.canReadLine() && child.waitForReadyRead(600000)) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const QByteArray line = child.readLine().trimmed();
    if (!child.waitForFinished(600000) || child.exitCode() != 0 || line.isEmpty())
        fail("a child of the benchmark failed");
    return {seconds, line};
}

void ReportAllPipes(benchmark::State &state)
{
    const int count = int(state.range(0));
    Viewer &viewer = *run->viewer;
    const winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass),
                                    QString::fromUtf16(Caption::Dispatcher));
    startAutomaticReports(viewer);
    const Side automatic = [&](int) { return printAllPipes(*viewer.window, viewer.output, run->full.pipeKeys, count); };
    const Side bare = [count](int) {
        return secondsOf([count] {
            for (int i = 0; i < count; ++i)
                bareReport(run->full.pipeKeys[i], i);
        });
    };
    const Side drawn = [count](int) {
        return secondsOf([count] {
            for (int i = 0; i < count; ++i)
                drawAlone(i);
        });
    };
    // The files were read and the statements made by the one-pipe report.
    compare(state, comparison("reports of " + std::to_string(count) + " pipes"), clearingAfter(automatic),
            clearingAfter(bare), clearingAfter(drawn), true);
    // In a process of its own: the peak of one that printed fewer reports before
    // would hide what each report leaves behind.
    peakMiB[count] = runChildOf({QStringLiteral("reports"), run->full.home, QString::number(count)}).second.toDouble();
    state.counters["peak MiB"] = peakMiB[count];
}

// --- 4. the viewer's start ---------------------------------------------------------------

constexpr int kStartsPerRound = 3;

// Starts of the viewer each in a process of its own, from its launch to its usable window.
Side starts(const bench::DispatchArchive &archive)
{
    return [&archive](int) {
        double seconds = 0;
        for (int i = 0; i < kStartsPerRound; ++i)
            seconds += runChildOf({QStringLiteral("start"), archive.home}).first;
        return seconds;
    };
}

void Start(benchmark::State &state)
{
    // The shared window holds the same tables: it goes first.
    run->viewer.reset();
    compare(state, comparison("start"), starts(run->full), starts(run->empty), {});
}

// --- the figures ----------------------------------------------------------------------

std::string milliseconds(const std::vector<double> &seconds, int calls)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", bench::medianOf(seconds) * 1e3 / calls);
    return text;
}

void printComparison(const Comparison &c, int calls)
{
    if (c.viewer.empty())
        return;
    std::printf("%s / same work: %s", c.name.c_str(), c.sameRatios.text(2, c.goal.c_str()).c_str());
    if (!c.second.empty())
        std::printf("; / %s: %s", c.second.c_str(), c.secondRatios.text(2).c_str());
    std::printf("; medians %s, same work %s", milliseconds(c.viewer, calls).c_str(),
                milliseconds(c.sameWork, calls).c_str());
    if (!c.second.empty())
        std::printf(", %s %s", c.second.c_str(), milliseconds(c.alone, calls).c_str());
    std::printf("\n");
}

void printFigures()
{
    std::printf("data: %d pipes, %d days, generated in %.1f s; the month shown: %s\n", int(run->full.pipeKeys.size()),
                run->full.size.days, run->generationSeconds, qPrintable(benchMonth().toString(Qt::ISODate)));
    const std::map<std::string, int> callsOf = {{"daily view", kViewsPerRound}, {"hourly view", kViewsPerRound},
                                                {"search", kSearchesPerRound}, {"report of 1 pipe", kReportsPerRound}};
    for (const Comparison &c : comparisons) {
        if (c.name == "start")
            continue;
        printComparison(c, callsOf.count(c.name) ? callsOf.at(c.name) : 1);
    }
    if (peakMiB.size() == 2) {
        const double fewer = peakMiB.begin()->second, more = peakMiB.rbegin()->second;
        std::printf("peak memory of the reports of %d and of %d pipes, each in a process of its own: %.0f and %.0f MiB "
                    "(%+.1f %%; goal: within 10 %%)\n",
                    peakMiB.begin()->first, peakMiB.rbegin()->first, fewer, more, (more / fewer - 1) * 100);
    }
    const Comparison &start = comparison("start");
    if (!start.viewer.empty()) {
        bench::Ratios slower;
        for (std::size_t i = 0; i < start.viewer.size(); ++i)
            slower.add(start.viewer[i] / start.sameWork[i]);
        std::printf("start on a year of data / start on empty tables: %s; medians %s and %s\n",
                    slower.text(2, "goal at most 1.50").c_str(), milliseconds(start.viewer, kStartsPerRound).c_str(),
                    milliseconds(start.sameWork, kStartsPerRound).c_str());
    }
    if (run->messageBoxes)
        std::printf("warning: the viewer showed %d message boxes\n", run->messageBoxes);
}

// --- the archive --------------------------------------------------------------------------

// Every file of the folder read once, so that neither side reads the disk.
void readIntoPageCache(const QString &folder)
{
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) {
            while (!file.read(1 << 20).isEmpty()) {
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    process::readTimeZoneOnce(); // as the viewer does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // A line per printed PDF would bury the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("qm.report.info=false"));
    if (argc >= 4 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
    benchmark::Initialize(&argc, argv);

    BenchRun fixture;
    run = &fixture;
    const QString top = fixture.folder.path();
    for (const char *folder : {"runtime", "printed", "bare"})
        QDir(top).mkpath(QLatin1String(folder));
    fixture.printDir = top + QStringLiteral("/printed");
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(top + QStringLiteral("/runtime")));
    qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(fixture.printDir));
    qputenv("QUELMAR_PROGRAMS_DIR", QUELMAR_BENCH_PROGRAMS_DIR);
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &request) {
        ++run->messageBoxes;
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        return int(ui::IDOK);
    });

    QElapsedTimer generation;
    generation.start();
    const bench::ArchiveSize fullSize = bench::sizeFromEnvironment();
    fixture.full = bench::keptOrWrittenArchive(top + QStringLiteral("/full"), fullSize);
    fixture.generationSeconds = generation.elapsed() / 1000.0;
    bench::ArchiveSize emptySize = fullSize;
    emptySize.withArchive = false;
    fixture.empty = bench::writeDispatchArchive(top + QStringLiteral("/empty"), emptySize);
    readIntoPageCache(fixture.full.home);

    // The shared window prints the operator's report once: the bare side's work
    // tables take their layouts and the report's rows from it.
    fixture.viewer = std::make_unique<Viewer>(fixture.full);
    startReports(*fixture.viewer);
    fixture.live = std::make_unique<bench::BareLiveTables>(fixture.full.home + QStringLiteral("/base"));
    fixture.work = std::make_unique<bench::BareWorkTables>(fixture.full.home, top + QStringLiteral("/bare"));

    const int pipes = int(fixture.full.pipeKeys.size());
    const auto add = [](const char *name, const std::string &comparisonName, const char *goal, const char *second,
                        void (*function)(benchmark::State &), int rounds) {
        comparisons.push_back({comparisonName, goal, second});
        return benchmark::RegisterBenchmark(name, function)->UseManualTime()->Iterations(rounds);
    };
    add("DailyView", "daily view", "goal at least 0.30", "bare query", DailyView, 15)->Unit(benchmark::kMillisecond);
    add("HourlyView", "hourly view", "goal at least 0.45", "bare query", HourlyView, 15)->Unit(benchmark::kMillisecond);
    add("Search", "search", "goal at least 0.60; the same work is the bare query", "", Search, 11)
        ->Unit(benchmark::kMillisecond);
    add("ReportOnePipe", "report of 1 pipe", "goal at least 0.50", "drawing alone", ReportOnePipe, 9)
        ->Unit(benchmark::kMillisecond);
    for (const auto &[count, rounds] : {std::pair(pipes / 10, 5), std::pair(pipes, 3)}) {
        add("ReportAllPipes", "reports of " + std::to_string(count) + " pipes", "goal at least 0.50", "drawing alone",
            ReportAllPipes, rounds)
            ->Arg(count)
            ->Unit(benchmark::kSecond);
    }
    add("Start", "start", "", "", Start, 11)->Unit(benchmark::kMillisecond);

    bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    bench::printLoad("after");
    printFigures();
    benchmark::Shutdown();
    fixture.viewer.reset();
    ui::setMessageBoxHook({});
    return 0;
}
