// `vyrctl diff`: the settings that two configuration files give the chip differently.
#include <algorithm>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "checked_config.hpp"
#include "commands.hpp"
#include "field_differences.hpp"
#include "mode_branches.hpp"
#include "panel_data.hpp"
#include "register_map_read.hpp"

namespace vyrctl {

namespace {

using vyri2c::Value;

// As diff(1) says that files differ.
constexpr int FILES_DIFFER = 1;

// The order matters for the output: first is the left side of each "->" and also supplies the
// thermistor network.
struct DiffOptions {
    std::string first;
    std::string second;
};

// Whether the file's mapping reads the key, given the file's own source modes.
bool uses(const Value& config, const std::string& key) {
    // The key's selection can depend on a mode key, which is looked up in the same file. A mode
    // key that is absent is passed on as an empty Value, not as an error.
    return key_selected(key, [&config](const std::string& mode_key) {
        const Value* mode = config.find(mode_key);
        return mode ? *mode : Value();
    });
}

// The value as the file writes it: a word in double quotes, a truth value as True or False.
std::string in_file_terms(const Value& config, const std::string& key) {
    // Tested before the lookup, so a value left in the file for a source mode that it does not
    // select shows as "(not used)" and not as if it had an effect.
    if (!uses(config, key)) return "(not used)";
    const Value* value = config.find(key);
    if (!value) return "(absent)";
    // The quotes keep a text apart from other types: the text 2 prints as "2" in quotes, the
    // number 2 without them.
    if (value->is_text()) return "\"" + value->as_text() + "\"";
    return value->str();
}

// The thermistor network of the file, so that both images' temperature codes decode alike.
vyr_panels::EntryNumber file_entries(const Value& config) {
    // The returned function holds a reference to config and must not outlive it; print_differences
    // passes it straight to field_differences.
    return [&config](const std::string& yaml_id) { return *config.find(yaml_id); };
}

// Both images are indexed by register address, not by position in a list, so each address given
// must lie inside both. Address by address it yields pieces such as "VOVDIS 0x06 -> 0x1B", joined
// by commas when a setting spans several registers.
std::string register_changes(const vyri2c::RegisterSet& registers, const std::vector<int>& addresses,
                             const std::vector<int>& first, const std::vector<int>& second) {
    std::vector<std::string> changes;
    for (int address : addresses) {
        const auto at = static_cast<std::size_t>(address);
        changes.push_back(fmt::format("{} 0x{:02X} -> 0x{:02X}", registers.get_by_address(address)->name, first[at],
                                      second[at]));
    }
    return fmt::format("{}", fmt::join(changes, ", "));
}

// Prints in three steps: the settings whose fields differ, the thermistor entries behind those
// settings, and the registers that differ without belonging to a setting. The comparison is made
// on the images; the files are used only for the wording, so two spellings that give the same code
// print nothing.
void print_differences(Context& ctx, const CheckedConfig& first, const CheckedConfig& second) {
    const auto& panels = panel_description();
    const auto& registers = panels.VYR_CLASS->REG();
    const auto first_image = bytes_by_address(first.controller.cfg);
    const auto second_image = bytes_by_address(second.controller.cfg);
    // The filter keeps a setting that at least one file uses. With "and" in place of "or", a
    // setting that only one source mode reads would drop out, although changing the mode changes
    // its register; the other file's side then reads "(not used)".
    const auto differences = field_differences(
        panels.write_read_frame_configs, registers, first_image, second_image, file_entries(first.config),
        [&](const vyr_panels::PanelParam& p) {
            return uses(first.config, p.yaml_id) || uses(second.config, p.yaml_id);
        });
    for (const auto& difference : differences.settings) {
        const std::string& key = difference.param.yaml_id;
        ctx.out << fmt::format("{}: {} -> {} ({})\n", key, in_file_terms(first.config, key),
                               in_file_terms(second.config, key),
                               register_changes(registers, difference.addresses, first_image, second_image));
    }
    // Temperatures equal in the files yet apart in the registers come from the network.
    std::vector<std::string> entries_told;
    // Looks only at settings already found different, so a changed network that alters no register
    // is not mentioned.
    for (const auto& difference : differences.settings) {
        // Only parameters decoded with the help of other entries carry this list; the rest are
        // skipped.
        const Value* entries = difference.param.param->find("register_decoder_entries");
        if (!entries) continue;
        for (const Value& entry : entries->as_list()) {
            const std::string key = entry.str();
            // Several settings can name the same entries, and each entry is to be told once. The
            // key is noted before the two files are compared, so an entry that is equal in both is
            // not looked at again either.
            if (std::find(entries_told.begin(), entries_told.end(), key) != entries_told.end()) continue;
            entries_told.push_back(key);
            if (in_file_terms(first.config, key) == in_file_terms(second.config, key)) continue;
            ctx.out << fmt::format("{}: {} -> {} (the thermistor network of the temperature limits)\n", key,
                                   in_file_terms(first.config, key), in_file_terms(second.config, key));
        }
    }
    // Differences that no compared setting accounts for are shown by register, so that no
    // differing byte goes untold.
    for (int address : differences.other_addresses)
        ctx.out << fmt::format("register {}\n", register_changes(registers, {address}, first_image, second_image));
    // Left alone when there is no difference, so a status set earlier is not overwritten.
    if (!differences.empty()) ctx.status = FILES_DIFFER;
}

}  // namespace

void add_diff_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("diff", "Tell the settings that two configuration files give the chip differently");
    auto options = std::make_shared<DiffOptions>();
    cmd->add_option("A", options->first, "Configuration file (YAML)")->required();
    cmd->add_option("B", options->second, "Configuration file (YAML)")->required();
    cmd->footer(
        "Both files are turned into register images, which are compared field by field: two values\n"
        "that the chip stores alike (VOVDIS 2.5 and 2.494) are equal, and the keys of a source mode\n"
        "that a file does not select are not looked at. One line per setting that differs, in the\n"
        "files' own terms, with the registers it changes:\n"
        "  VOVDIS: 2.513 -> 2.9 (VOVDIS 0x06 -> 0x1B)\n"
        "Temperature limits are compared by their codes, decoded with A's thermistor network.\n"
        "Exit status: 0 equal, 1 different, 2 a file that cannot be read or that the chip cannot take.");
    cmd->callback([&ctx, options] {
        // Both files are told of before either stops the command.
        auto first = read_checked_config(ctx, options->first);
        auto second = read_checked_config(ctx, options->second);
        // Without both configurations there is nothing to compare, so FILES_DIFFER is never set
        // for a file that was turned down.
        if (!first || !second) return;
        print_differences(ctx, *first, *second);
    });
}

}  // namespace vyrctl
