// The sub-commands of vyrctl; each adds itself to the application.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "check_report.hpp"
#include "context.hpp"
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

// A controller without a bridge whose image holds the settings of the policy's configuration file,
// or nothing once report_check has told why the chip cannot take them or the policy refuses them.
std::optional<vyri2c::VYR58641B_Controller> configured_controller(Context& ctx, const RuleBreakPolicy& policy);

}  // namespace vyrctl
