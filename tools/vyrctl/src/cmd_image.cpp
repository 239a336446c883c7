/*
 * Turns a configuration file into the chip's register image and prints it in a chosen format,
 * without opening a bridge. configured_controller does the work up to the image: it reads and
 * checks the file, applies it to a controller and notes what the registers make of its values. The
 * command then only checks its own options and formats the result. An empty controller means that
 * the configuration was turned down, and nothing is printed on stdout.
 */
#include <limits>
#include <ostream>

#include "check_report.hpp"
#include "commands.hpp"
#include "panel_data.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "number_options.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

struct ImageOptions {
    std::string config;
    std::string format = "list";
    // Used only by the i2ctransfer format; the callback refuses a bus given with another one.
    int bus = 1;
    bool force = false;
};

}  // namespace

std::optional<vyri2c::VYR58641B_Controller> configured_controller(Context& ctx, const RuleBreakPolicy& policy) {
    std::vector<vyri2c::DuplicateKey> duplicates;
    vyri2c::Value config = vyri2c::read_yaml_file(policy.file, duplicates);
    if (!report_check(ctx, vyri2c::check_vyr58641b_config(config, vyri2c::repeated_keys(duplicates)), policy))
        return std::nullopt;
    // The null argument takes the place of a bridge: only the controller's register image in cfg
    // is used here. Building it inside the optional avoids a separate controller that would have
    // to be moved in.
    std::optional<vyri2c::VYR58641B_Controller> controller(std::in_place, nullptr);
    controller->apply_yaml_config(config);
    // Needs the image after apply_yaml_config, since it sets the stored registers beside the
    // values the file asked for. Notes go to stderr and do not stop the command.
    for (const auto& note : vyr_panels::stored_value_notes(panel_description().write_read_frame_configs,
                                                           controller->cfg.register_values_to_list(), config))
        ctx.err << "note: " << note << "\n";
    return controller;
}

void add_image_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("image", "Print the register image of a configuration file, without a chip");
    auto options = std::make_shared<ImageOptions>();
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->add_option("--format", options->format, "list, c, json or i2ctransfer")
        ->check(CLI::IsMember({"list", "c", "json", "i2ctransfer"}))
        ->capture_default_str();
    // The option itself is kept because the value cannot tell whether it was given: --bus 1 equals
    // the default.
    const CLI::Option* bus = add_int_option(*cmd, "--bus", options->bus, 0, std::numeric_limits<int>::max(),
                                            "I2C bus of the i2ctransfer command");
    cmd->add_flag("--force", options->force,
                  "Print the image of a configuration that breaks the window's interlock rules");
    cmd->callback([&ctx, options, bus] {
        // Another format has no bus, and the option would be ignored without a word.
        if (bus->count() > 0 && options->format != "i2ctransfer")
            throw vyri2c::UsageError("--bus applies only to --format i2ctransfer");
        auto controller = configured_controller(
            ctx, {options->config, options->force, "no image is printed; --force prints it anyway"});
        if (!controller) return;
        ctx.out << vyri2c::export_image(controller->cfg, vyri2c::image_format_from_name(options->format),
                                        options->bus, vyri2c::VYR58641B::get().I2C_ADDR());
    });
}

}  // namespace vyrctl
