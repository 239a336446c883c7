// What a characterisation gives its user: the ranked table, and the CSV and JSON files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "vyr_monitoring/characterisation.hpp"

namespace vyr_monitoring {

// The figures of a row by column, after the swept keys, in the files' order; "valid" last.
std::vector<std::string> characterisation_figure_columns();

// Why a row is invalid: "monitor errors in 2 windows; overcharge in 1 windows"; empty for a valid row.
std::string invalid_reasons(const CombinationRow& row);

// The table sorted by the metric, best first: a header, then one line per row with the swept
// values and the figures in SI units ("1.03 mW"); invalid rows marked. Then the line naming the
// best combination.
std::string characterisation_table(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows,
                                   Metric metric);

// "Best (harvested 1.03 mW): SRC1_MPPT_RATIO 80" for the row ranked first; a note when no row is
// valid; "No combination was measured." without rows.
std::string best_line(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows,
                      Metric metric);

// One row per combination in the sweep's order, a column per swept key and per figure, plain
// numbers (W, J, V, °C, s) as the data log writes them.
std::string characterisation_csv(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows);

// The run's settings, the sweep, the rows, "best" (the best row's swept values by key), the
// steps not measured and the chip's backup as hex.
std::string characterisation_json(const CharacterisationPlan& plan, const std::vector<CombinationRow>& rows,
                                  const std::vector<std::uint64_t>& not_measured, const std::vector<int>& backup);

// BASE_characterisation.csv and BASE_characterisation.json.
std::filesystem::path characterisation_csv_file(const std::filesystem::path& base);
std::filesystem::path characterisation_json_file(const std::filesystem::path& base);

}  // namespace vyr_monitoring
