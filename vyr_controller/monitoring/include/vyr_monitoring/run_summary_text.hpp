// The run summary as plain text, for `vyrctl monitor` to print when a run ends.
#pragma once

#include <optional>
#include <string>

#include "vyr_monitoring/autonomy.hpp"
#include "vyr_monitoring/run_summary.hpp"

namespace vyr_monitoring {

// A title line, then one indented line per figure, each ended by "\n"; quantities in the tool's
// SI format ("10.1 mJ, average 1.03 mW"), the duration in seconds and as hours, minutes, seconds.
// With an autonomy estimate, its line ends the summary.
std::string run_summary_text(const RunSummary& summary, const std::optional<RunAutonomy>& autonomy = std::nullopt);

}  // namespace vyr_monitoring
