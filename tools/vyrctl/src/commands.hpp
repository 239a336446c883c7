// The sub-commands of vyrctl; each adds itself to the application.
#pragma once

#include <CLI/CLI.hpp>

#include "context.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyrctl {

void add_ports_command(CLI::App& app, Context& ctx);
void add_read_command(CLI::App& app, Context& ctx);
void add_calc_command(CLI::App& app, Context& ctx);
void add_image_command(CLI::App& app, Context& ctx);
void add_write_command(CLI::App& app, Context& ctx);
void add_sweep_command(CLI::App& app, Context& ctx);

// A controller whose image holds the configuration file's settings.
vyri2c::VYR58641B_Controller configured_controller(const std::string& config_file, vyri2c::I2cDriver* bridge);

}  // namespace vyrctl
