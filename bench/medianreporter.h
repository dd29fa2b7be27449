#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm::bench {

// The console reporter that keeps the median time of each benchmark (by its name)
// and, at the end, hands them to `ratios`, which prints the ratios of the run.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    using Medians = std::map<std::string, double>;

    explicit MedianReporter(std::function<void(const Medians &)> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratios_(seconds_);
    }

  private:
    std::function<void(const Medians &)> ratios_;
    Medians seconds_;
};

} // namespace qm::bench
