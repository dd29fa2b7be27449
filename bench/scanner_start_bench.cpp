// The scanner's start as the operator waits for it: from the start of `scanner 1`
// until the X server maps its main window "Сканер", with the demo's ombrel.ini and
// the database adapter's window already there (a stand-in). Each start runs in a
// fresh runtime folder; the figures are the medians of the starts, wall time and
// the processor time the scanner had spent by then.
//
//   scanner_start_bench [starts]       (default 7; a private Xvfb when there is no display)

#include "bench/demoini.h"
#include "bench/pairs.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Printed beside the median for comparison; the exit status does not depend on it.
constexpr double kGoalSeconds = 0.5;
constexpr auto kMapWait = std::chrono::seconds(60);

[[noreturn]] void fail(const std::string &problem)
{
    std::fprintf(stderr, "scanner_start_bench: %s\n", problem.c_str());
    std::exit(1);
}

// The demo's ombrel.ini; its ports and links point nowhere, since nothing polls.
void writeIni(const fs::path &home)
{
    // An empty text means the settings were written; anything else is the problem to report.
    if (const std::string problem = qm::bench::writeDemoOmbrel(QUELMAR_BENCH_DEMO_INI, home); !problem.empty())
        fail(problem);
}

// Starts a child and returns without waiting for it. The first argument is both the program and
// its argv[0]; posix_spawn does not search PATH, so it has to be a path. The pointers lead into
// the caller's strings, which outlive the call.
pid_t spawn(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        fail("cannot start " + arguments.front());
    return pid;
}

// SIGKILL cannot be caught, so the child goes at once; waitpid then reaps it, so the next start
// begins with this one gone.
void end(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Processor time of every thread of a process, from the scheduler's own count.
double cpuSeconds(pid_t pid)
{
    // The first number in schedstat is the time on a processor in nanoseconds: 1500000000 gives
    // 1.5 s. The task folder lists the threads alive at this moment, so the process must still be
    // running, and startOnce() reads it before end().
    std::uint64_t nanoseconds = 0;
    for (const fs::directory_entry &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream stat(task.path() / "schedstat");
        std::uint64_t onCpu = 0;
        stat >> onCpu;
        nanoseconds += onCpu;
    }
    return double(nanoseconds) / 1e9;
}

// Watches the X server for newly mapped windows over a connection of its own. One object serves
// all the starts: events queue on the connection from the constructor on, so a window mapped
// before waitForMapped() is called is still seen.
class Display {
  public:
    Display()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        // xcb_connect returns a connection object even when it fails, so the error has to be asked
        // for.
        if (xcb_connection_has_error(connection_))
            fail("no X display");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // On the root window this mask reports the mapping of its direct children. The atom
        // replies awaited below come after the server has handled this request, so the selection
        // is in force when the constructor ends.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        name_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    // Waits until a top-level window of this title is mapped; false after `wait`.
    bool waitForMapped(const std::string &title, Clock::duration wait)
    {
        const Clock::time_point deadline = Clock::now() + wait;
        for (;;) {
            // Empty xcb's own queue before sleeping: events already read from the socket, for
            // instance while titleOf() waited for its reply, would not wake poll().
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                // The top bit only marks events sent by another client, so it is masked off before
                // the type is compared.
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (mapped && titleOf(window) == title)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(connection_))
                return false;
            // The result of poll is not needed: after an event, a timeout or a signal the loop
            // looks at the queue and the deadline again.
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

  private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
                                  nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // Asks the server for the title, up to 256 four-byte units, that is 1024 bytes. A window
    // already destroyed gives no reply and so an empty title, which matches nothing. The value has
    // no closing zero, hence the explicit length.
    std::string titleOf(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name_, utf8_, 0, 256), nullptr);
        std::string title;
        if (reply)
            title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t name_ = 0;
    xcb_atom_t utf8_ = 0;
};

struct Start {
    double wall = 0;
    double cpu = 0;
};

Start startOnce(Display &display, const fs::path &home, const std::string &programs)
{
    const fs::path runtime = home / "run";
    fs::remove_all(runtime);
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const pid_t adapter = spawn({programs + "/standin", "--caption", "KALMET"});
    // The adapter's window must be there before the clock starts. The folder's existence is tested
    // first because is_empty throws on a missing path.
    for (const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
         !fs::exists(runtime / "windows") || fs::is_empty(runtime / "windows");) {
        if (Clock::now() > until)
            fail("the adapter's stand-in shows no window");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Taken before the spawn, so that creating the process counts as part of the start.
    const Clock::time_point begin = Clock::now();
    const pid_t scanner = spawn({programs + "/scanner", "1"});
    if (!display.waitForMapped("Сканер", kMapWait))
        fail("the scanner's window did not come");
    // Braced initialisers are evaluated left to right: the wall time is fixed before /proc is
    // read.
    Start start{std::chrono::duration<double>(Clock::now() - begin).count(), cpuSeconds(scanner)};
    end(scanner);
    end(adapter);
    return start;
}

// Needs at least one value, which main() ensures. Times of 0.39, 0.41 and 0.46 give "0.410 s
// (0.390 to 0.460)".
std::string figure(std::vector<double> values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.3f s (%.3f to %.3f)", qm::bench::medianOf(values), *low, *high);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    qm::bench::onADisplay(argv, QUELMAR_BENCH_WITH_DISPLAY);
    const int starts = qm::bench::countArgument(argc, argv, 7);
    if (starts < 1)
        fail("usage: scanner_start_bench [starts]");
    char pattern[] = "/tmp/quelmar-scanner-start.XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern is a writable array and holds the
    // path afterwards.
    if (!mkdtemp(pattern))
        fail("no temporary folder");
    const fs::path home = pattern;
    writeIni(home);
    setenv("QUELMAR_HOME", home.c_str(), 1);
    setenv("QUELMAR_CONFIG_DIR", home.c_str(), 1);
    setenv("QUELMAR_RUNTIME_DIR", (home / "run").c_str(), 1);
    setenv("QUELMAR_PROGRAMS_DIR", QUELMAR_BENCH_PROGRAMS_DIR, 1);
    // Display sees only X windows, so Qt must not choose another platform, such as Wayland.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (chdir(home.c_str()) != 0)
        fail("cannot enter " + home.string());

    Display display;
    qm::bench::printLoad("before");
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int k = 0; k < starts; ++k) {
        const Start start = startOnce(display, home, QUELMAR_BENCH_PROGRAMS_DIR);
        std::printf("  start %d: %.3f s, processor %.3f s\n", k + 1, start.wall, start.cpu);
        walls.push_back(start.wall);
        cpus.push_back(start.cpu);
    }
    qm::bench::printLoad("after");
    std::printf("the scanner's start to its window, median of %d (goal %.1f s):\n", starts, kGoalSeconds);
    std::printf("  wall time       %s\n", figure(walls).c_str());
    std::printf("  processor time  %s\n", figure(cpus).c_str());
    fs::remove_all(home);
    return 0;
}
