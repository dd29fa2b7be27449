// The viewer at the size of a dispatch centre: a year of 500 pipes (dispatcharchive.h),
// generated once per run into a temporary folder, and the main window working on it
// offscreen, each against a baseline measured in the same run:
//   1. a pipe's month in the daily and the hourly view, from the click on the pipe
//      until the list holds its rows, against the same rows read bare through a
//      prepared statement on an index (the file opened and the statement prepared
//      as a one-off query does);
//   2. the viewer's SQL search over a year of one pipe's hourly rows against the same
//      query run bare;
//   3. the monthly commercial report of one pipe printed into a PDF, and the
//      automatic monthly reports of all pipes that the dispatcher asks for, against a
//      bare QPdfWriter loop drawing as many text cells on as many pages, a file per
//      report; the peak memory of the all-pipes run at two pipe counts;
//   4. the viewer's start to a usable window (shown, the pipe list filled) against
//      its start on the same pipes with empty archive tables.
#include "bench/dispatcharchive.h"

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
#include "viewer/reports/autoreports.h"
#include "viewer/reports/reportjob.h"
#include "viewer/views/viewframe.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace qm;
using namespace qm::viewer;

namespace {

// --- the run's folders ---------------------------------------------------------

struct BenchRun {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/viewer-bench-XXXXXX")};
    bench::DispatchArchive full;
    bench::DispatchArchive empty;
    QString printDir;
    double generationSeconds = 0;
    int messageBoxes = 0;
};

BenchRun *run = nullptr;

QDate lastDay(const bench::DispatchArchive &archive)
{
    return archive.size.firstDay.addDays(archive.size.days - 1);
}

void useHome(const bench::DispatchArchive &archive)
{
    qputenv("QUELMAR_HOME", QFile::encodeName(archive.home));
    QDir::setCurrent(archive.home);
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

void fail(const char *what)
{
    std::fprintf(stderr, "viewer_bench: %s\n", what);
    std::exit(1);
}

// Every report goes straight into a PDF of the print folder; the first one's pages
// and text cells are counted for the bare loop.
class PdfOutput final : public reports::ReportOutput {
  public:
    void preview(report::CompositeReport &job, const reports::ReportComposition &) override { print(job); }
    void print(report::CompositeReport &job, const reports::ReportComposition &) override { print(job); }

    int printed = 0;
    int pages = 0;
    int cells = 0;
    bool counting = false;

  private:
    void print(report::CompositeReport &job)
    {
        if (counting) {
            const report::Document document = job.layOut();
            pages = int(document.pages.size());
            cells = 0;
            for (const report::Page &page : document.pages)
                cells += int(page.texts.size());
        }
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

    static std::unique_ptr<TTarvenix> start(const bench::DispatchArchive &archive, reports::ReportOutput *output)
    {
        useHome(archive);
        TTarvenix::Options options;
        const QDateTime now(lastDay(archive).addDays(1), QTime(12, 0));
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

// The pipes and months the benchmarks walk through, so that no two runs in a row
// read the same rows.
int pipeOf(int step)
{
    const QList<int> &keys = run->full.pipeKeys;
    return keys[(step * 37) % keys.size()];
}

QDate monthOf(int step)
{
    return run->full.size.firstDay.addMonths(step % 12);
}

// --- the bare SQLite side --------------------------------------------------------

void check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

QByteArray tableFile(const char *table)
{
    return QFile::encodeName(run->full.home + QStringLiteral("/base/") + QLatin1String(table) + QStringLiteral(".DB"));
}

// The rows of one pipe and period, every column read; a one-off query: file opened,
// statement prepared, rows stepped, file closed.
qint64 bareRows(const char *table, int pipeKey, const QDateTime &from, const QDateTime &to)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(tableFile(table).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    const QByteArray sql = QByteArray("SELECT * FROM ") + table +
                           " WHERE N_QorNit = ? AND Dat >= ? AND Dat < ? ORDER BY Dat, rowid";
    sqlite3_stmt *select = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr), db);
    const QByteArray fromText = from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    const QByteArray toText = to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    sqlite3_bind_int(select, 1, pipeKey);
    sqlite3_bind_text(select, 2, fromText.constData(), int(fromText.size()), SQLITE_STATIC);
    sqlite3_bind_text(select, 3, toText.constData(), int(toText.size()), SQLITE_STATIC);
    qint64 rows = 0;
    double sum = 0;
    int code;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            if (sqlite3_column_type(select, column) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(select, column);
            else
                sum += sqlite3_column_double(select, column);
        }
    }
    check(code, db);
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The daily period of a month (contract hour to contract hour) and the hours of it.
QDateTime monthStart(QDate month)
{
    return QDateTime(QDate(month.year(), month.month(), 1), QTime(10, 0));
}

// --- 1. a pipe's month in the daily and the hourly view ---------------------------

void monthInView(benchmark::State &state, const char *routine)
{
    Viewer viewer(run->full);
    viewer.showMonth(monthOf(0));
    viewer.window->viewRunner().runView(QString::fromLatin1(routine));
    int step = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int key = pipeOf(++step);
        state.ResumeTiming();
        rows += viewer.select(key);
    }
    if (rows == 0)
        fail("the view listed no rows");
    state.counters["list rows"] = double(rows) / double(state.iterations());
}

void bareMonth(benchmark::State &state, const char *table)
{
    int step = 0;
    qint64 rows = 0;
    const QDateTime from = monthStart(monthOf(0));
    for (auto _ : state)
        rows += bareRows(table, pipeOf(++step), from, from.addMonths(1));
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void DailyView(benchmark::State &state) { monthInView(state, routine::sytki); }
void DailyBare(benchmark::State &state) { bareMonth(state, "sutki"); }
void HourlyView(benchmark::State &state) { monthInView(state, routine::rour_switch); }
void HourlyBare(benchmark::State &state) { bareMonth(state, "rour"); }

// --- 2. the SQL search over a year of one pipe's hourly rows -----------------------

void SearchViewer(benchmark::State &state)
{
    Viewer viewer(run->full);
    TableSearch &search = viewer.window->viewServices().search;
    const QDateTime from = monthStart(run->full.size.firstDay);
    int step = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const SqlFilter filter = FilterPipeDateTime(pipeOf(++step), from, from.addYears(1));
        tables::Query found = search.SQLSearch(search.live(QStringLiteral("rour")), filter, SearchOrder::ByDat);
        double sum = 0;
        for (bool more = found.first(); more; more = found.next()) {
            for (int column = 0; column < found.columnCount(); ++column)
                sum += found.field(column).asDouble();
        }
        benchmark::DoNotOptimize(sum);
        rows += found.rowCount();
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
}

void SearchBare(benchmark::State &state)
{
    const QDateTime from = monthStart(run->full.size.firstDay);
    int step = 0;
    qint64 rows = 0;
    for (auto _ : state)
        rows += bareRows("rour", pipeOf(++step), from, from.addYears(1));
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// --- 3. the monthly commercial report ---------------------------------------------

void clearPrintDir()
{
    QDir printed(run->printDir);
    for (const QString &pdf : printed.entryList({QStringLiteral("*.pdf")}, QDir::Files))
        printed.remove(pdf);
}

// The pages and text cells of one report, counted once for the bare loop.
struct ReportSize {
    int pages = 0;
    int cells = 0;
};
ReportSize reportSize;

// The operator's way to a pipe's monthly report: the pipe selected, its daily view of
// the month opened, "Суточные данные" of the report menu. The report hides the list.
void printMonthlyReport(Viewer &viewer, int pipeKey)
{
    viewer.select(pipeKey);
    viewer.window->viewRunner().runView(QString::fromLatin1(routine::sytki));
    QAction *report = viewer.window->menus().action("N90");
    report->trigger();
}

void startReports(Viewer &viewer)
{
    viewer.showMonth(monthOf(0));
    viewer.output.counting = true;
    printMonthlyReport(viewer, run->full.pipeKeys.front());
    viewer.output.counting = false;
    if (viewer.output.printed != 1 || viewer.output.cells == 0)
        fail("the monthly report printed nothing");
    reportSize = {viewer.output.pages, viewer.output.cells};
    clearPrintDir();
}

// One automatic monthly report asked for as the dispatcher asks; its month is the
// one before the viewer's today, the report day. The caller owns the dispatcher's
// window.
void requestMonthlyReport(Viewer &viewer, int pipeKey)
{
    const std::optional<AutoReportRequest::Message> message =
        AutoReportRequest::pack({std::uint32_t(pipeKey / 10), pipeKey % 10, '2'});
    if (!message)
        fail("an automatic report request could not be packed");
    const winmsg::SendResult sent =
        winmsg::SendMessage(viewer.window->endpoint().hwnd(), WM_AUTO_REPORT, message->wParam, message->lParam);
    if (sent.status != winmsg::SendStatus::Answered || sent.result != 1)
        fail("the viewer refused an automatic report request");
}

void ReportOnePipe(benchmark::State &state)
{
    Viewer viewer(run->full);
    startReports(viewer);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int key = pipeOf(++step);
        state.ResumeTiming();
        printMonthlyReport(viewer, key);
        state.PauseTiming();
        clearPrintDir();
        state.ResumeTiming();
    }
    state.counters["pages"] = reportSize.pages;
    state.counters["cells"] = reportSize.cells;
}

// The automatic run's start, the operator's report counted first: the first
// automatic report must be that report, which the bare loop draws. The caller owns
// the dispatcher's window.
void startAutomaticReports(Viewer &viewer)
{
    startReports(viewer);
    // The queued reports print at the timer's next tick: the bench does not wait out its second.
    viewer.window->TimeReport->setInterval(0);
    const int before = viewer.output.printed;
    viewer.output.counting = true;
    requestMonthlyReport(viewer, run->full.pipeKeys.front());
    const bool printed = pumpUntil([&] { return viewer.output.printed == before + 1; });
    viewer.output.counting = false;
    if (!printed)
        fail("the automatic report was not printed");
    if (viewer.output.pages != reportSize.pages || viewer.output.cells != reportSize.cells)
        fail("the automatic report is not the operator's report that the bare loop draws");
    clearPrintDir();
}

// The reports of every pipe as the dispatcher has them printed each morning: its
// automatic report requests (WM_AUTO_REPORT, a monthly report each) through the
// message layer, a queue-full at a time, each queue printed by the window's report
// timer. The requests are sent outside the timing; the caller owns the dispatcher's
// window.
void printAllPipes(benchmark::State &state, Viewer &viewer, int count)
{
    for (int first = 0; first < count; first += AutoReports::kQueueSize) {
        const int round = std::min(count - first, int(AutoReports::kQueueSize));
        const int printed = viewer.output.printed;
        state.PauseTiming();
        for (int i = first; i < first + round; ++i)
            requestMonthlyReport(viewer, run->full.pipeKeys[i]);
        state.ResumeTiming();
        if (!pumpUntil([&] { return viewer.output.printed == printed + round; }))
            fail("the automatic reports were not all printed");
    }
}

// The peak resident memory since the last reset, in MiB.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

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

void ReportAllPipes(benchmark::State &state)
{
    const int count = int(state.range(0));
    Viewer viewer(run->full);
    const winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass),
                                    QString::fromUtf16(Caption::Dispatcher));
    startAutomaticReports(viewer);
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        printAllPipes(state, viewer, count);
        peak = peakMemoryMiB();
        state.PauseTiming();
        if (viewer.output.printed < count)
            fail("a pipe's report was not printed");
        clearPrintDir();
        state.ResumeTiming();
    }
    state.counters["peak MiB"] = peak;
    state.counters["pipes"] = count;
}

// One report's text cells on as many pages, drawn bare into a file of its own, as
// the report job writes each report: each file embeds its fonts anew.
void drawBareReport(int report)
{
    QPdfWriter writer(run->printDir + QStringLiteral("/bare%1.pdf").arg(report));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Arial"), 9));
    const int cellsPerPage = (reportSize.cells + reportSize.pages - 1) / reportSize.pages;
    const int rowHeight = writer.height() / 60;
    const int cellWidth = writer.width() / 10;
    for (int page = 0; page < reportSize.pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int cell = 0; cell < cellsPerPage; ++cell) {
            const QRect box(cell % 10 * cellWidth, cell / 10 % 60 * rowHeight, cellWidth, rowHeight);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::number(1000.0 + cell * 0.25, 'f', 2));
        }
    }
}

void ReportBare(benchmark::State &state)
{
    if (reportSize.cells == 0) {
        Viewer viewer(run->full);
        startReports(viewer);
    }
    const int reports = int(state.range(0));
    for (auto _ : state) {
        for (int report = 0; report < reports; ++report)
            drawBareReport(report);
        state.PauseTiming();
        clearPrintDir();
        state.ResumeTiming();
    }
}

// --- 4. the viewer's start ----------------------------------------------------------

void startViewer(benchmark::State &state, const bench::DispatchArchive &archive)
{
    for (auto _ : state) {
        std::unique_ptr<TTarvenix> window = Viewer::start(archive, nullptr);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void StartFull(benchmark::State &state) { startViewer(state, run->full); }
void StartEmpty(benchmark::State &state) { startViewer(state, run->empty); }

// --- the ratios ---------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                seconds_[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
            if (r.counters.count("peak MiB"))
                peaks_[int(r.counters.at("pipes"))] = r.counters.at("peak MiB");
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("data: %d pipes, %d days, generated in %.1f s\n", int(run->full.pipeKeys.size()),
                    run->full.size.days, run->generationSeconds);
        ratio("daily view of a month / bare indexed query", "DailyBare", "DailyView", "at least 0.30");
        ratio("hourly view of a month / bare indexed query", "HourlyBare", "HourlyView", "at least 0.30");
        ratio("SQL search over a year of hourly rows / bare query", "SearchBare", "SearchViewer", "at least 0.50");
        ratio("monthly report of one pipe / bare PDF loop", "ReportBare/1", "ReportOnePipe", "at least 0.30");
        for (const auto &[pipes, peak] : peaks_) {
            const std::string all = "ReportAllPipes/" + std::to_string(pipes);
            ratio(("reports of " + std::to_string(pipes) + " pipes / bare PDF loop").c_str(),
                  ("ReportBare/" + std::to_string(pipes)).c_str(), all.c_str(), "at least 0.30");
            std::printf("  peak memory of the %d-pipe run: %.0f MiB\n", pipes, peak);
        }
        const std::string full = find("StartFull"), empty = find("StartEmpty");
        if (!full.empty() && !empty.empty())
            std::printf("start on a year of data / start on empty tables: %.2f (target: at most 2; %.2f ms against "
                        "%.2f ms)\n",
                        seconds_[full] / seconds_[empty], seconds_[full] * 1e3, seconds_[empty] * 1e3);
        if (run->messageBoxes)
            std::printf("warning: the viewer showed %d message boxes\n", run->messageBoxes);
    }

  private:
    void ratio(const char *what, const char *baseline, const char *measured, const char *target)
    {
        const std::string base = find(baseline), timed = find(measured);
        if (base.empty() || timed.empty())
            return;
        std::printf("%s: %.3f (target: %s; %.2f ms against %.2f ms)\n", what, seconds_[base] / seconds_[timed],
                    target, seconds_[timed] * 1e3, seconds_[base] * 1e3);
    }
    // The entry of a benchmark by the start of its name (Google Benchmark adds
    // "/iterations:N" and the like).
    std::string find(const std::string &name) const
    {
        for (const auto &[key, seconds] : seconds_) {
            if (key == name || key.rfind(name + "/", 0) == 0)
                return key;
        }
        return {};
    }

    std::map<std::string, double> seconds_;
    std::map<int, double> peaks_;
};

// The full archive, written into the run's folder; with VIEWER_BENCH_ARCHIVE, kept
// in that folder and used again by later runs of the same size (the generation
// takes minutes).
bench::DispatchArchive fullArchive(const QString &top, const bench::ArchiveSize &size)
{
    const QString kept = qEnvironmentVariable("VIEWER_BENCH_ARCHIVE");
    if (kept.isEmpty())
        return bench::writeDispatchArchive(top + QStringLiteral("/full"), size);
    const QByteArray sizeText = QByteArray::number(size.computers) + ' ' + QByteArray::number(size.days);
    QFile written(kept + QStringLiteral("/written"));
    if (written.open(QIODevice::ReadOnly) && written.readAll() == sizeText) {
        std::printf("using the archive written earlier in %s\n", qPrintable(kept));
        bench::writeSettings(kept, size);
        return bench::dispatchArchiveOf(kept, size);
    }
    written.close();
    QDir(kept).removeRecursively();
    bench::DispatchArchive archive = bench::writeDispatchArchive(kept, size);
    if (!written.open(QIODevice::WriteOnly) || written.write(sizeText) != sizeText.size())
        fail("the archive's size could not be noted");
    return archive;
}

} // namespace

int main(int argc, char **argv)
{
    process::readTimeZoneOnce(); // as the viewer does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // A line per printed PDF would bury the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("qm.report.info=false"));
    benchmark::Initialize(&argc, argv);

    BenchRun fixture;
    run = &fixture;
    const QString top = fixture.folder.path();
    QDir(top).mkpath(QStringLiteral("runtime"));
    QDir(top).mkpath(QStringLiteral("printed"));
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
    // A smaller archive for a quick look: VIEWER_BENCH_COMPUTERS, VIEWER_BENCH_DAYS;
    // one kept between runs: VIEWER_BENCH_ARCHIVE.
    bench::ArchiveSize fullSize;
    fullSize.computers = qEnvironmentVariableIntValue("VIEWER_BENCH_COMPUTERS") ?: fullSize.computers;
    fullSize.days = qEnvironmentVariableIntValue("VIEWER_BENCH_DAYS") ?: fullSize.days;
    fixture.full = fullArchive(top, fullSize);
    fixture.generationSeconds = generation.elapsed() / 1000.0;
    bench::ArchiveSize emptySize = fullSize;
    emptySize.withArchive = false;
    fixture.empty = bench::writeDispatchArchive(top + QStringLiteral("/empty"), emptySize);

    const int pipes = int(fixture.full.pipeKeys.size());
    benchmark::RegisterBenchmark("DailyBare", DailyBare)->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark("DailyView", DailyView)->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark("HourlyBare", HourlyBare)->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark("HourlyView", HourlyView)->Unit(benchmark::kMillisecond)->Iterations(50);
    benchmark::RegisterBenchmark("SearchBare", SearchBare)->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark("SearchViewer", SearchViewer)->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark("ReportBare", ReportBare)->Unit(benchmark::kMillisecond)->Arg(1)->Iterations(20);
    benchmark::RegisterBenchmark("ReportOnePipe", ReportOnePipe)->Unit(benchmark::kMillisecond)->Iterations(20);
    for (const int count : {pipes / 10, pipes}) {
        benchmark::RegisterBenchmark("ReportBare", ReportBare)->Unit(benchmark::kSecond)->Arg(count)->Iterations(1);
        benchmark::RegisterBenchmark("ReportAllPipes", ReportAllPipes)
            ->Unit(benchmark::kSecond)
            ->Arg(count)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("StartEmpty", StartEmpty)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("StartFull", StartFull)->Unit(benchmark::kMillisecond)->Iterations(5);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ui::setMessageBoxHook({});
    return 0;
}
