// The run summary as a JSON file.
#include "vyr_monitoring/run_summary_file.hpp"

#include <nlohmann/json.hpp>

#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_monitoring {

namespace {

using Json = nlohmann::ordered_json;

// "_data.csv"
constexpr std::size_t DATA_SUFFIX_LENGTH = 9;

Json number_or_null(const std::optional<double>& number) { return number ? Json(*number) : Json(nullptr); }

// An unknown channel becomes null as a whole; a known one that covers no time keeps its energy and
// has null as its average alone.
Json channel_json(const std::optional<ChannelEnergy>& channel) {
    if (!channel) return nullptr;
    return {{"energy_j", channel->energy_j},
            {"seconds", channel->seconds},
            {"average_w", number_or_null(channel->average_w())}};
}

Json autonomy_json(const RunAutonomy& autonomy) {
    // Indexed by the numeric value of the estimate's kind, so the order must follow that
    // enumeration, and a kind added there needs its text here or the lookup runs past the array.
    static constexpr const char* KINDS[] = {"energy_neutral", "full_in", "load_disconnects_in", "full",
                                            "load_disconnected", "no_capacitance"};
    return {{"net_w", autonomy.net.watts},
            {"net_from", autonomy.net.from_storage_voltage ? "storage_voltage" : "measurements_before_losses"},
            {"estimate", KINDS[static_cast<std::size_t>(autonomy.estimate.kind)]},
            {"seconds", number_or_null(autonomy.estimate.seconds)},
            {"text", autonomy_text(autonomy.estimate)}};
}

}  // namespace

// Puts the summary beside the data log under the same stem: "run1_data.csv" loses its last 9
// characters and gives "run1_summary.json". The length is what is checked, so the caller must pass
// a name with that ending.
std::filesystem::path summary_file(const DataLogNames& names) {
    auto name = names.csv.filename().native();
    vyri2c::require(name.size() >= DATA_SUFFIX_LENGTH, "a data log's file name ends with _data.csv");
    name.resize(name.size() - DATA_SUFFIX_LENGTH);
    auto file = names.csv.parent_path() / name;
    // The += operator extends the file name itself; the / operator would start a new path
    // component.
    file += "_summary.json";
    return file;
}

std::string run_summary_json(const RunSummary& summary, const std::optional<RunAutonomy>& autonomy) {
    // Starts as an empty object, because a default Json value would be written as null if there
    // were no channels.
    Json channels = Json::object();
    for (std::size_t x = 0; x < summary.channels.size(); ++x)
        channels[CONVERTER_NAMES[x]] = channel_json(summary.channels[x]);
    // A braced list whose entries are all pairs led by a string becomes a JSON object, and the
    // ordered type writes the keys in the order given here. Figures that are missing stay present
    // as null, so a reader finds the same top-level keys in each summary.
    const Json json = {
        {"duration_s", summary.duration_s},
        {"windows",
         {{"received", summary.windows_received},
          {"expected", summary.windows_expected()},
          {"missed", summary.windows_missed()},
          {"unreadable", summary.unreadable_windows ? Json(*summary.unreadable_windows) : Json(nullptr)},
          {"monitor_errors",
           summary.monitor_error_windows ? Json(*summary.monitor_error_windows) : Json(nullptr)}}},
        {"channels", channels},
        {"harvested_j", summary.harvested_j()},
        {"net_j", summary.net_j()},
        {"storage",
         {{"start_v", number_or_null(summary.storage_start_v)},
          {"end_v", number_or_null(summary.storage_end_v)},
          {"capacitance_f", number_or_null(summary.storage_capacitance_f)},
          {"energy_j", number_or_null(summary.storage_energy_j())},
          {"energy_minus_net_j", number_or_null(summary.storage_minus_net_j())}}},
        {"autonomy", autonomy ? autonomy_json(*autonomy) : Json(nullptr)},
    };
    return json.dump(2) + "\n";
}

void write_run_summary(const std::filesystem::path& file, const RunSummary& summary,
                       const std::optional<RunAutonomy>& autonomy) {
    // The whole text is built before the file is touched, so an exception while building it leaves
    // an earlier summary as it was.
    vyri2c::replace_file_content(file, run_summary_json(summary, autonomy));
}

}  // namespace vyr_monitoring
