#pragma once

// Comparisons whose two sides run in turn, A, B, A, B, ..., in one run, so that
// a machine that grows busier or quieter meanwhile moves both sides alike. The
// figure is the median of the pairs' ratios, printed with their spread.

#include <chrono>
#include <string>
#include <vector>

namespace qm::bench {

double medianOf(std::vector<double> values);

// "0.82 (0.78 to 0.86 over 9 <counted>; <note>)": the median of `values` with their spread.
std::string spreadText(const std::vector<double> &values, int decimals, const char *counted,
                       const char *note = nullptr);

class Ratios {
  public:
    void add(double ratio) { ratios_.push_back(ratio); }
    bool empty() const { return ratios_.empty(); }
    double median() const { return medianOf(ratios_); }
    // "0.82 (0.78 to 0.86 over 9 pairs; <note>)"
    std::string text(int decimals = 2, const char *note = nullptr) const;

  private:
    std::vector<double> ratios_;
};

// Calls `once` again and again for about `duration`; the seconds per call, or a
// negative number when a call failed.
template <class Once>
double secondsPerCall(Once once, std::chrono::duration<double> duration = std::chrono::milliseconds(100))
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    long calls = 0;
    Clock::duration took{};
    do {
        if (!once())
            return -1;
        ++calls;
        took = Clock::now() - begin;
    } while (took < duration);
    return std::chrono::duration<double>(took).count() / double(calls);
}

// The machine's load average beside its cores: the figures of a shared machine
// mean little without it.
void printLoad(const char *when);

// The count given as the first argument of a benchmark run by hand, else `fallback`:
// scripts/bench hands every benchmark the same options, and only a number is ours.
int countArgument(int argc, char **argv, int fallback);

// Runs the benchmark again through `withDisplay` (scripts/with-display, a private
// Xvfb) when there is no X display; returns only when there is one.
void onADisplay(char **argv, const char *withDisplay);

} // namespace qm::bench
