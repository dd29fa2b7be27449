/*
 * Reduces repeated measurements to a median with its spread, and prepares a benchmark's run: its
 * count, its display and the load line. Ratios and plain values share one formatter. The display
 * check can replace the whole process, so it belongs before any work worth keeping.
 */
#include "bench/pairs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace qm::bench {

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // `values` is a copy, so sorting leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the two middle values: 1, 2, 4, 10 gives middle = 2 and (2 + 4) / 2 =
    // 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string spreadText(const std::vector<double> &values, int decimals, const char *counted, const char *note)
{
    if (values.empty())
        return std::string("no ") + counted;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    char line[256];
    // Text beyond 255 characters is cut, so a long note loses its end.
    std::snprintf(line, sizeof line, "%.*f (%.*f to %.*f over %zu %s%s%s)", decimals, medianOf(values), decimals,
                  *lowest, decimals, *highest, values.size(), counted, note ? "; " : "", note ? note : "");
    return line;
}

std::string Ratios::text(int decimals, const char *note) const
{
    return spreadText(ratios_, decimals, "pairs", note);
}

void printLoad(const char *when)
{
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    loadavg >> one >> five >> fifteen;
    std::printf("machine load %s: %.2f %.2f %.2f (1, 5, 15 min) on %u cores\n", when, one, five, fifteen,
                std::thread::hardware_concurrency());
    std::fflush(stdout);
}

int countArgument(int argc, char **argv, int fallback)
{
    // Only the first character is tested: "12x" gives 12, while "-5" or an option gives the
    // fallback.
    return argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0])) ? std::atoi(argv[1]) : fallback;
}

void onADisplay(char **argv, const char *withDisplay)
{
    // An empty DISPLAY counts as none.
    if (const char *display = std::getenv("DISPLAY"); display && *display)
        return;
    std::vector<char *> command{const_cast<char *>(withDisplay)};
    for (char **arg = argv; *arg; ++arg)
        command.push_back(*arg);
    // execv finds the end of the arguments by this null pointer.
    command.push_back(nullptr);
    execv(command.front(), command.data());
    // Reached only when execv failed, since success never returns.
    std::fprintf(stderr, "%s could not be started\n", withDisplay);
    std::exit(1);
}

} // namespace qm::bench
