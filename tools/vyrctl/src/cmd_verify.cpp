// `vyrctl verify`: whether the chip holds a configuration file, told in settings where it does not.
#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "bridge_options.hpp"
#include "checked_config.hpp"
#include "commands.hpp"
#include "exit_status.hpp"
#include "mode_branches.hpp"
#include "panel_data.hpp"
#include "vyr_panels/setting_differences.hpp"

namespace vyrctl {

namespace {

struct VerifyOptions {
    BridgeOptions bridge;
    std::string config;
};

// "VOVDIS: the file asks 2.6 V (2.606 V as the chip stores it), the chip holds 2.513 V (0x1C / 0x06)"
std::string setting_line(const vyr_panels::SettingReadBack& s) {
    const std::string unit = s.unit.empty() ? "" : " " + s.unit;
    const std::string asked =
        s.in_file.empty() ? s.asked : s.in_file + unit + " (" + s.asked + " as the chip stores it)";
    return fmt::format("{}: the file asks {}, the chip holds {} ({} / {})", s.yaml_id, asked, s.held, s.asked_bytes,
                       s.held_bytes);
}

// "SRC1REGU1 (0x02): the file's image has 0x00, the chip holds 0xE0", for bits that no setting shows.
std::vector<std::string> register_lines(const vyri2c::ReadBack& rest) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rest.registers.size(); ++i) {
        const auto& reg = rest.registers[i];
        if (std::find(rest.differing.begin(), rest.differing.end(), reg.address) == rest.differing.end()) continue;
        lines.push_back(fmt::format("{} (0x{:02X}): the file's image has 0x{:02X}, the chip holds 0x{:02X}", reg.name,
                                    reg.address, rest.written[i], rest.read[i]));
    }
    return lines;
}

}  // namespace

void add_verify_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("verify", "Read the chip and tell the settings whose registers differ from a file");
    auto options = std::make_shared<VerifyOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("CONFIG", options->config, "Configuration file (YAML)")->required();
    cmd->footer(
        "Compares the chip's writable registers (CTRL aside) with the file's image, as 'vyrctl write'\n"
        "checks its read-back, and tells each setting that differs as the file asks it and as the\n"
        "chip holds it:\n"
        "  VOVDIS: the file asks 2.9 V (2.906 V as the chip stores it), the chip holds 2.513 V (0x1B / 0x06)\n"
        "Exit status: 0 when the chip holds the file, 3 when it differs (one line per setting on\n"
        "stdout), 1 when the kit cannot be reached, 2 for a file that cannot be read or that the chip\n"
        "cannot take.");
    cmd->callback([&ctx, options] {
        // A refused file never opens the port.
        auto checked = read_checked_config(ctx, options->config);
        if (!checked) return;
        auto bridge = open_bridge(options->bridge, ctx.ports);
        checked->controller.i2c_interface = bridge.get();
        const auto read_back = checked->controller.i2c_check_config();
        if (read_back.matches()) {
            ctx.out << "The chip holds " << options->config << ".\n";
            return;
        }
        // The keys of a source mode that the file does not select ask for nothing.
        const vyri2c::Value& config = checked->config;
        const ModeOf mode_of = [&config](const std::string& mode_key) { return *config.find(mode_key); };
        const auto differences = vyr_panels::settings_read_back(
            panel_description().write_read_frame_configs, read_back, config,
            [&mode_of](const vyr_panels::PanelParam& p) { return key_selected(p.yaml_id, mode_of); });
        ctx.out << "The chip does not hold what " << options->config << " asks:\n";
        for (const auto& setting : differences.settings) ctx.out << "  " << setting_line(setting) << "\n";
        for (const auto& line : register_lines(differences.rest)) ctx.out << "  " << line << "\n";
        ctx.status = STATUS_DIFFERS;
    });
}

}  // namespace vyrctl
