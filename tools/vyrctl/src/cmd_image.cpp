#include <ostream>

#include "commands.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"

namespace vyrctl {

namespace {

struct ImageOptions {
    std::string config;
    std::string format = "list";
    int bus = 1;
};

}  // namespace

vyri2c::VYR58641B_Controller configured_controller(const std::string& config_file, vyri2c::I2cDriver* bridge) {
    vyri2c::VYR58641B_Controller controller(bridge);
    controller.apply_yaml_config(vyri2c::VYR58641B_Controller::read_yaml(config_file));
    return controller;
}

void add_image_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("image", "Print the register image of a configuration file, without a chip");
    auto options = std::make_shared<ImageOptions>();
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->add_option("--format", options->format, "list, c, json or i2ctransfer")
        ->check(CLI::IsMember({"list", "c", "json", "i2ctransfer"}))
        ->capture_default_str();
    cmd->add_option("--bus", options->bus, "I2C bus of the i2ctransfer command")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cmd->callback([&ctx, options] {
        auto controller = configured_controller(options->config, nullptr);
        ctx.out << vyri2c::export_image(controller.cfg, vyri2c::image_format_from_name(options->format),
                                        options->bus, vyri2c::VYR58641B::get().I2C_ADDR());
    });
}

}  // namespace vyrctl
