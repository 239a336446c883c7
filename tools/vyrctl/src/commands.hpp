// The sub-commands of vyrctl; each adds itself to the application.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "context.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyrctl {

void add_ports_command(CLI::App& app, Context& ctx);
void add_read_command(CLI::App& app, Context& ctx);
void add_calc_command(CLI::App& app, Context& ctx);
void add_image_command(CLI::App& app, Context& ctx);
void add_write_command(CLI::App& app, Context& ctx);
void add_sweep_command(CLI::App& app, Context& ctx);
void add_monitor_command(CLI::App& app, Context& ctx);
void add_characterise_command(CLI::App& app, Context& ctx);
void add_dump_command(CLI::App& app, Context& ctx);
void add_set_command(CLI::App& app, Context& ctx);
void add_diff_command(CLI::App& app, Context& ctx);
void add_verify_command(CLI::App& app, Context& ctx);

// Prints the check's warnings to the error stream, then its refusal with exit status 1; true when
// the configuration may go on.
bool report_check(Context& ctx, const vyri2c::ConfigCheck& check);

// A controller without a bridge whose image holds the configuration file's settings, or nothing
// once report_check has told why the chip cannot take them.
std::optional<vyri2c::VYR58641B_Controller> configured_controller(Context& ctx, const std::string& config_file);

}  // namespace vyrctl
