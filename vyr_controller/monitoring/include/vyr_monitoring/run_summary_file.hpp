// The run summary saved beside the data log as JSON.
#pragma once

#include <filesystem>

#include <optional>
#include <string>

#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/data_log.hpp"
#include "vyr_monitoring/run_summary.hpp"

namespace vyr_monitoring {

// B + "_summary.json" beside the log's B + "_data.csv".
std::filesystem::path summary_file(const DataLogNames& names);

// The summary as JSON text: a figure that is not known is null; with an autonomy estimate, it is
// under "autonomy".
std::string run_summary_json(const RunSummary& summary, const std::optional<RunAutonomy>& autonomy = std::nullopt);

// run_summary_json replaced at once, so that a summary is never half-written; FileError naming the
// file when it cannot be.
void write_run_summary(const std::filesystem::path& file, const RunSummary& summary,
                       const std::optional<RunAutonomy>& autonomy = std::nullopt);

}  // namespace vyr_monitoring
