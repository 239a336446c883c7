/*
 * Turns a Python argument, a path or a mapping, into a configuration and decides whether it is
 * accepted. config_source() reads it, accepted_findings() either returns the findings as text or
 * raises ConfigError, and checked_config() joins both to a controller that has the settings
 * applied.
 */
#include "config_source.hpp"

#include <sstream>

#include "check_report.hpp"
#include "errors.hpp"
#include "panel_data.hpp"
#include "python_values.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrpy {

namespace {

std::string warning_text(const std::string& warning, const std::string& prefix = {}) {
    std::ostringstream text;
    vyrctl::print_warning(text, warning, prefix);
    // The line breaks that print_warning ends with are stripped, so each finding is a bare list
    // entry.
    std::string finding = text.str();
    while (!finding.empty() && finding.back() == '\n') finding.pop_back();
    return finding;
}

[[noreturn]] void refuse(const std::string& message, const std::vector<std::string>& findings) {
    raise(error_types().config_error, message, {{"findings", text_list(findings)}});
}

}  // namespace

ConfigSource config_source(py::handle config) {
    const bool is_path = py::isinstance<py::str>(config) || py::hasattr(config, "__fspath__");
    // A mapping carries no repeated keys, since a Python dict cannot hold any; only a file can
    // report them.
    if (!is_path) return {to_value(config), {}, "the configuration"};
    const std::string path = py::module_::import("os").attr("fspath")(config).cast<std::string>();
    std::vector<vyri2c::DuplicateKey> duplicates;
    vyri2c::Value value;
    try {
        value = vyri2c::read_yaml_file(path, duplicates);
    } catch (const vyri2c::FileError& e) {
        refuse(vyri2c::describe(e), {});
    } catch (const vyri2c::FormatError& e) {
        refuse(vyri2c::describe(e), {});
    }
    return {std::move(value), vyri2c::repeated_keys(duplicates), path};
}

std::vector<std::string> accepted_findings(const vyri2c::ConfigCheck& check, const std::string& name, bool force) {
    std::vector<std::string> findings;
    // Collected before the refusal, so the exception carries the warnings too.
    for (const auto& warning : check.warnings) findings.push_back(warning_text(warning));
    // Comes before the force test: force overrides rule breaks, not a refusal.
    if (check.refusal) refuse(*check.refusal, findings);
    if (check.rule_breaks.empty()) return findings;
    if (force) {
        for (const auto& rule_break : check.rule_breaks)
            findings.push_back(warning_text(vyrctl::one_line(rule_break), name + ": "));
        return findings;
    }
    std::string message;
    for (const auto& rule_break : check.rule_breaks) message += name + ": " + vyrctl::one_line(rule_break) + "\n";
    refuse(message + "The window's interlocks refuse " + name + ": force=True takes it anyway.", findings);
}

CheckedConfig checked_config(const ConfigSource& source, bool force) {
    auto findings =
        accepted_findings(vyri2c::check_vyr58641b_config(source.config, source.repeated), source.name, force);
    CheckedConfig checked{source.config, std::move(findings), vyri2c::VYR58641B_Controller(nullptr)};
    // Applied only after the check has passed, and before the notes, which compare the resulting
    // register values with the settings asked for.
    checked.controller.apply_yaml_config(checked.config);
    for (const auto& note :
         vyr_panels::stored_value_notes(vyrctl::panel_description().write_read_frame_configs,
                                        checked.controller.cfg.register_values_to_list(), checked.config))
        checked.findings.push_back("note: " + note);
    return checked;
}

}  // namespace vyrpy
