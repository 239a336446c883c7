/*
 * Renders the rows of a characterisation as CSV, as an aligned text table and as JSON. CSV and
 * JSON share one list of figure columns and one function that extracts the figures in the same
 * order, so the two must be changed together. The table is sorted by the chosen metric and ends
 * with the best combination, while CSV and JSON keep the rows in the order given. The functions
 * return text or file names and write nothing to disk.
 */
#include "vyr_monitoring/characterisation_report.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "vyr_monitoring/data_logging_record.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/si_format.hpp"

namespace vyr_monitoring {

namespace {

using Json = nlohmann::ordered_json;

// Column prefixes in the order in which figures() walks row.channels; another order here would
// label one converter's figures as another's.
constexpr std::array<const char*, 4> CHANNEL_COLUMNS = {"src1", "src2", "load", "chg5v"};

// The figures by column: the number, or nothing where the row has none.
std::vector<std::optional<double>> figures(const CombinationRow& row) {
    // The order must match characterisation_figure_columns() entry for entry, because the callers
    // pair the two by index. The "valid" column has no entry here, so this list is one shorter
    // than the columns.
    std::vector<std::optional<double>> values;
    for (const auto& c : row.channels) {
        values.push_back(c.average_w);
        values.push_back(c.energy_j);
        values.push_back(c.min_w);
        values.push_back(c.max_w);
    }
    values.push_back(row.metric(Metric::HARVESTED));
    values.push_back(row.metric(Metric::NET));
    values.push_back(row.storage_start_v);
    values.push_back(row.storage_end_v);
    values.push_back(row.src1_target_v);
    values.push_back(row.src2_target_v);
    values.push_back(row.temperature_c);
    // Counts become doubles to fit the common list; csv_number still prints them without a
    // fraction, 12 as "12".
    for (auto count : {row.windows_received, row.windows_expected, row.windows_missed, row.monitor_error_windows,
                       row.overcharge_windows, row.source_low_windows})
        values.push_back(static_cast<double>(count));
    values.push_back(row.settle_s);
    return values;
}

// Powers and energies as the data log writes them ("1.2345e-03", 0 as "0"); the rest shortest.
std::string csv_number(const std::string& column, const std::optional<double>& v) {
    // An unknown figure leaves its field empty, which keeps it apart from a measured 0.
    if (!v) return {};
    const bool power_or_energy = column.ends_with("_W") || column.ends_with("_J");
    if (power_or_energy) return *v == 0.0 ? "0" : scientific_4(*v);
    return fmt::format("{}", *v);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: a"b becomes "a""b". A swept value whose text contains commas therefore stays in one
// column.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string swept_text(const std::vector<std::string>& keys, const CombinationRow& row) {
    std::string text;
    // Stops at the shorter of the two lists, so a row with fewer values than keys is not read past
    // its end.
    for (std::size_t i = 0; i < keys.size() && i < row.swept.size(); ++i)
        text += fmt::format("{}{} {}", i ? ", " : "", keys[i], row.swept[i].str());
    return text;
}

Json value_json(const vyri2c::Value& v) {
    // The integer test comes before the general number test so that a whole number stays an
    // integer in the JSON. Lists are converted item by item, and a kind with no case here is
    // written as its text.
    if (v.is_bool()) return v.as_bool();
    if (v.is_int()) return v.as_int();
    if (v.is_number()) return v.as_number();
    if (v.is_list()) {
        Json list = Json::array();
        for (const auto& item : v.as_list()) list.push_back(value_json(item));
        return list;
    }
    if (v.is_none()) return nullptr;
    return v.str();
}

}  // namespace

std::vector<std::string> characterisation_figure_columns() {
    std::vector<std::string> columns;
    // The four figures of one channel stand together before the next channel starts, as figures()
    // pushes them: src1_avg_W, src1_energy_J, src1_min_W, src1_max_W, then src2.
    for (const char* channel : CHANNEL_COLUMNS)
        for (const char* figure : {"avg_W", "energy_J", "min_W", "max_W"})
            columns.push_back(fmt::format("{}_{}", channel, figure));
    for (const char* column :
         {"harvested_avg_W", "net_avg_W", "sto_start_V", "sto_end_V", "src1_target_V", "src2_target_V",
          "temperature_C", "windows", "windows_expected", "windows_missed", "monitor_error_windows",
          "overcharge_windows", "source_low_windows", "settle_s", "valid"})
        columns.push_back(column);
    return columns;
}

// The swept settings come first, then the figures. Each row needs as many swept values as there
// are keys, or its figures would land under the wrong headings.
std::string characterisation_csv(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows) {
    std::vector<std::string> header = swept_keys;
    const auto columns = characterisation_figure_columns();
    header.insert(header.end(), columns.begin(), columns.end());
    std::string text;
    for (std::size_t i = 0; i < header.size(); ++i) text += (i ? "," : "") + csv_field(header[i]);
    text += "\n";
    for (const auto& row : rows) {
        std::vector<std::string> fields;
        for (const auto& v : row.swept) fields.push_back(v.str());
        const auto values = figures(row);
        // Bounded by values and not by columns, since the last column, "valid", is added by hand
        // after the loop.
        for (std::size_t i = 0; i < values.size(); ++i) fields.push_back(csv_number(columns[i], values[i]));
        fields.push_back(row.valid() ? "yes" : "no");
        for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + csv_field(fields[i]);
        text += "\n";
    }
    return text;
}

std::string best_line(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows,
                      Metric metric) {
    // Nothing comes back only when there are no rows at all; a set of invalid rows still has a
    // best one, which the line then marks as such.
    const auto best = best_row(rows, metric);
    if (!best) return "No combination was measured.";
    const auto& row = rows[*best];
    std::string line = fmt::format("Best ({} {}): {}", metric_name(metric), vyri2c::si_format(row.metric(metric), "W"),
                                   swept_text(swept_keys, row));
    if (!row.valid()) line += " (no combination measured its setting alone: every one had invalid windows)";
    return line;
}

std::string invalid_reasons(const CombinationRow& row) {
    std::string note;
    if (row.monitor_error_windows) note += fmt::format("monitor errors in {} windows; ", row.monitor_error_windows);
    if (row.overcharge_windows) note += fmt::format("overcharge in {} windows; ", row.overcharge_windows);
    if (row.source_low_windows) note += fmt::format("source low in {} windows; ", row.source_low_windows);
    // Every reason ends in "; ", so the last two characters are cut: "overcharge in 3 windows; "
    // becomes "overcharge in 3 windows". A row without any of the three counts gives an empty
    // text.
    return note.empty() ? note : note.substr(0, note.size() - 2);
}

std::string characterisation_table(const std::vector<std::string>& swept_keys, const std::vector<CombinationRow>& rows,
                                   Metric metric) {
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header = swept_keys;
    for (const char* h : {"metric", "SRC1", "SRC2", "load", "charger", "storage", "windows", "note"}) header.push_back(h);
    // Replaces the "metric" placeholder, which sits right after the swept keys, with the name of
    // the metric the rows are ranked by.
    header[swept_keys.size()] = metric_name(metric);
    cells.push_back(header);
    for (std::size_t i : ranked_rows(rows, metric)) {
        const auto& row = rows[i];
        std::vector<std::string> line;
        for (const auto& v : row.swept) line.push_back(v.str());
        line.push_back(vyri2c::si_format(row.metric(metric), "W"));
        for (Converter x : {SRC1, SRC2, LOAD, CHG5V}) line.push_back(vyri2c::si_format(row.channels[x].average_w, "W"));
        line.push_back(fmt::format("{} → {}", vyri2c::si_format(row.storage_start_v, "V"),
                                   vyri2c::si_format(row.storage_end_v, "V")));
        line.push_back(fmt::format("{}/{}", row.windows_received, row.windows_expected));
        const std::string note = invalid_reasons(row);
        line.push_back(note.empty() ? "" : "invalid: " + note);
        cells.push_back(line);
    }
    // Sized by the header, and the header is measured along with the rows. No line may have more
    // cells than the header, or the index into widths would run past its end.
    std::vector<std::size_t> widths(header.size(), 0);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "µW" is three
    // bytes but two columns.
    const auto width_of = [](const std::string& s) {
        // Columns line up by characters, not bytes: µ and → take one column each.
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    for (const auto& line : cells)
        for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], width_of(line[i]));
    std::string text;
    for (const auto& line : cells) {
        std::string out;
        for (std::size_t i = 0; i < line.size(); ++i) {
            out += line[i];
            // Pads up to the column width plus a gap of two: "SRC1" in a column 8 wide gets 6
            // spaces. The padding is added by hand because it has to follow the character count.
            // The last cell gets none, and the spaces left before an empty note are trimmed
            // afterwards.
            if (i + 1 < line.size()) out += std::string(widths[i] - width_of(line[i]) + 2, ' ');
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    }
    return text + best_line(swept_keys, rows, metric) + "\n";
}

std::string characterisation_json(const CharacterisationPlan& plan, const std::vector<CombinationRow>& rows,
                                  const std::vector<std::uint64_t>& not_measured, const std::vector<int>& backup) {
    const auto& keys = plan.steps.swept_keys();
    Json sweep = Json::object();
    // Json is the ordered kind, so the settings appear in the file in the order of the sweep's
    // map.
    for (const auto& entry : plan.sweep.as_map()) sweep[entry.key.str()] = value_json(entry.value);
    Json settings = {{"settle_s", plan.settings.settle_s ? Json(*plan.settings.settle_s) : Json(nullptr)},
                     {"windows", plan.settings.windows},
                     {"metric", metric_name(plan.settings.metric)},
                     {"repeat", plan.settings.repeat},
                     {"combinations", plan.steps.count()},
                     {"notes", plan.notes}};
    const auto columns = characterisation_figure_columns();
    Json json_rows = Json::array();
    for (const auto& row : rows) {
        Json r = Json::object();
        // Steps count from 0 in the program and from 1 in the file, here and under "not_measured",
        // so that the two lists can be compared.
        r["step"] = row.step + 1;
        Json swept = Json::object();
        for (std::size_t i = 0; i < keys.size() && i < row.swept.size(); ++i) swept[keys[i]] = value_json(row.swept[i]);
        r["swept"] = swept;
        const auto values = figures(row);
        // A figure that is not known is written as null, so every row has the same keys.
        for (std::size_t i = 0; i < values.size(); ++i) r[columns[i]] = values[i] ? Json(*values[i]) : Json(nullptr);
        r["valid"] = row.valid();
        json_rows.push_back(r);
    }
    // Stays null when no combination was measured.
    Json best = nullptr;
    if (const auto at = best_row(rows, plan.settings.metric)) {
        best = Json::object();
        for (std::size_t i = 0; i < keys.size() && i < rows[*at].swept.size(); ++i)
            best[keys[i]] = value_json(rows[*at].swept[i]);
    }
    Json missing = Json::array();
    for (auto step : not_measured) missing.push_back(step + 1);
    std::string hex;
    // Two hexadecimal digits per register byte, separated by spaces: 10 and 255 become "0A FF".
    for (int b : backup) hex += fmt::format("{}{:02X}", hex.empty() ? "" : " ", b);
    const Json json = {{"settings", settings}, {"sweep", sweep},       {"rows", json_rows},
                       {"best", best},         {"not_measured", missing}, {"registers_backup", hex}};
    return json.dump(2) + "\n";
}

std::filesystem::path characterisation_csv_file(const std::filesystem::path& base) {
    auto file = base;
    // Appends to the file name itself. The / operator would start a new path component, and
    // replacing the extension would cut a base with a dot in it: "run.1" becomes
    // "run.1_characterisation.csv".
    file += "_characterisation.csv";
    return file;
}

std::filesystem::path characterisation_json_file(const std::filesystem::path& base) {
    auto file = base;
    file += "_characterisation.json";
    return file;
}

}  // namespace vyr_monitoring
