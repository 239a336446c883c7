#include "checked_config.hpp"

#include <ostream>
#include <sstream>

#include "exit_status.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrctl {

namespace {

// The further lines of a warning of several paragraphs line up under its first.
void print_warning(std::ostream& err, const std::string& path, const std::string& warning) {
    std::istringstream lines(warning);
    std::string prefix = "warning: " + path + ": ";
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        err << prefix << line << "\n";
        prefix.assign(prefix.size(), ' ');
    }
}

std::optional<vyri2c::Value> read_config(Context& ctx, const std::string& path) {
    std::vector<vyri2c::DuplicateKey> duplicates;
    vyri2c::Value config;
    try {
        config = vyri2c::read_yaml_file(path, duplicates);
    } catch (const vyri2c::FileError& e) {
        ctx.err << vyri2c::describe(e) << "\n";
        return std::nullopt;
    } catch (const vyri2c::FormatError& e) {
        ctx.err << vyri2c::describe(e) << "\n";
        return std::nullopt;
    }
    const auto check = vyri2c::check_vyr58641b_config(config, vyri2c::repeated_keys(duplicates));
    for (const auto& warning : check.warnings) print_warning(ctx.err, path, warning);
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
    CheckedConfig checked{std::move(*config), vyri2c::VYR58641B_Controller(nullptr)};
    checked.controller.apply_yaml_config(checked.config);
    return checked;
}

}  // namespace vyrctl
