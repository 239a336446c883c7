// Console report of the start-up benchmark, ending with the window's median over the floor's.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gui_startup_bench {

// Passes each batch of runs on to the library's console report, and on the way keeps every
// benchmark's median real time in medians_. Finalize, which the library calls after the last
// batch, divides the measured median by the floor's and prints the ratio against the budget.
class MedianRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own console report does.
    MedianRatioReporter(std::string measured, std::string floor, double budget)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None),
          measured_(std::move(measured)),
          floor_(std::move(floor)),
          budget_(budget) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Keyed by the bare function name, without suffixes such as the repetition count, so
            // that Finalize finds it under the name given to the constructor.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto measured = medians_.find(measured_);
        const auto floor = medians_.find(floor_);
        // No ratio without both medians, as when a filter leaves one benchmark out.
        if (measured == medians_.end() || floor == medians_.end() || floor->second <= 0) return;
        const double ratio = measured->second / floor->second;
        std::printf("%s / %s, medians: %.2f (budget %.2f: %s)\n", measured_.c_str(), floor_.c_str(), ratio, budget_,
                    ratio <= budget_ ? "met" : "missed");
    }

private:
    std::string measured_;
    std::string floor_;
    double budget_;
    std::map<std::string, double> medians_;
};

}  // namespace gui_startup_bench
