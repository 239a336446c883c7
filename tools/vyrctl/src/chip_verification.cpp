/*
 * Compares the chip with a controller's image and words each difference for the user. The
 * controller reads the chip back, the panel description turns differing registers into settings,
 * and whatever no setting accounts for is listed as plain registers. An empty result means that
 * the chip matches.
 */
#include "chip_verification.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "mode_branches.hpp"
#include "panel_data.hpp"
#include "vyr_panels/setting_differences.hpp"

namespace vyrctl {

namespace {

// "VOVDIS: the file asks 2.6 V (2.606 V as the chip stores it), the chip holds 2.513 V (0x1C / 0x06)"
std::string setting_line(const vyr_panels::SettingReadBack& s) {
    const std::string unit = s.unit.empty() ? "" : " " + s.unit;
    // The file's own number is added when there is one, because the chip stores steps and may hold
    // a slightly different value; otherwise the stored form stands alone.
    const std::string asked =
        s.in_file.empty() ? s.asked : s.in_file + unit + " (" + s.asked + " as the chip stores it)";
    return fmt::format("{}: the file asks {}, the chip holds {} ({} / {})", s.yaml_id, asked, s.held, s.asked_bytes,
                       s.held_bytes);
}

// "SRC1REGU1 (0x02): the file's image has 0x00, the chip holds 0xE0", for bits that no setting shows.
std::vector<std::string> register_lines(const vyri2c::ReadBack& rest) {
    std::vector<std::string> lines;
    // registers, written and read run in parallel under one index, whereas differing holds
    // addresses, hence the search by address.
    for (std::size_t i = 0; i < rest.registers.size(); ++i) {
        const auto& reg = rest.registers[i];
        if (std::find(rest.differing.begin(), rest.differing.end(), reg.address) == rest.differing.end()) continue;
        lines.push_back(fmt::format("{} (0x{:02X}): the file's image has 0x{:02X}, the chip holds 0x{:02X}", reg.name,
                                    reg.address, rest.written[i], rest.read[i]));
    }
    return lines;
}

}  // namespace

std::vector<std::string> chip_differences(vyri2c::VYR58641B_Controller& controller, const vyri2c::Value& config) {
    const auto read_back = controller.i2c_check_config();
    if (read_back.matches()) return {};
    // The result of find is dereferenced at once, so config must contain every mode key that
    // key_selected asks for.
    const ModeOf mode_of = [&config](const std::string& mode_key) { return *config.find(mode_key); };
    // The filter leaves out parameters of a source mode that is not selected; without it, keys
    // that have no effect would be reported as differences.
    const auto differences = vyr_panels::settings_read_back(
        panel_description().write_read_frame_configs, read_back, config,
        [&mode_of](const vyr_panels::PanelParam& p) { return key_selected(p.yaml_id, mode_of); });
    std::vector<std::string> lines;
    for (const auto& setting : differences.settings) lines.push_back(setting_line(setting));
    for (auto& line : register_lines(differences.rest)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace vyrctl
