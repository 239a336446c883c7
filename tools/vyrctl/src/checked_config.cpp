/*
 * Reads a configuration file, checks it against the chip's limits and builds the register image
 * that comparing commands need. The reading step reports problems on the error stream and gives
 * nothing for a file it refuses; the outer step turns that into the exit status, or applies the
 * accepted mapping to a controller.
 */
#include "checked_config.hpp"

#include <ostream>

#include "check_report.hpp"
#include "exit_status.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

std::optional<vyri2c::Value> read_config(Context& ctx, const std::string& path) {
    std::vector<vyri2c::DuplicateKey> duplicates;
    vyri2c::Value config;
    try {
        // The reader also lists keys given twice, which the check below receives along with the
        // mapping.
        config = vyri2c::read_yaml_file(path, duplicates);
    } catch (const vyri2c::FileError& e) {
        ctx.err << vyri2c::describe(e) << "\n";
        return std::nullopt;
    } catch (const vyri2c::FormatError& e) {
        ctx.err << vyri2c::describe(e) << "\n";
        return std::nullopt;
    }
    const auto check = vyri2c::check_vyr58641b_config(config, vyri2c::repeated_keys(duplicates));
    for (const auto& warning : check.warnings) print_warning(ctx.err, warning, path + ": ");
    // Nothing is written here: the interlocks' refusals are only worth knowing.
    for (const auto& rule_break : check.rule_breaks) print_warning(ctx.err, one_line(rule_break), path + ": ");
    // Warnings and rule breaks have been printed by now, so a refused file still shows them all;
    // only the refusal stops it.
    if (!check.refusal) return config;
    ctx.err << path << ": " << *check.refusal << "\n";
    return std::nullopt;
}

}  // namespace

std::optional<CheckedConfig> read_checked_config(Context& ctx, const std::string& path) {
    auto config = read_config(ctx, path);
    if (!config) {
        ctx.status = STATUS_REFUSED_FILE;
        return std::nullopt;
    }
    // The controller gets a null bridge because only its image is wanted. The mapping is moved
    // into the result first, so the next line must read checked.config and not the emptied local.
    CheckedConfig checked{std::move(*config), vyri2c::VYR58641B_Controller(nullptr)};
    checked.controller.apply_yaml_config(checked.config);
    return checked;
}

}  // namespace vyrctl
