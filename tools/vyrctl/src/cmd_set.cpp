// `vyrctl set`: single registers written by name or address, each read back.
#include <ostream>

#include <fmt/format.h>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "exit_status.hpp"
#include "register_assignments.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrctl {

namespace {

struct SetOptions {
    BridgeOptions bridge;
    std::vector<std::string> words;
};

// CTRL is a command the chip acts on, not a setting it keeps.
bool read_back_compared(const vyri2c::Register& reg) { return reg.name != "CTRL"; }

}  // namespace

void add_set_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("set", "Write single registers, each followed by a read-back");
    auto options = std::make_shared<SetOptions>();
    add_bridge_options(*cmd, options->bridge);
    cmd->add_option("REGISTER VALUE", options->words, "Register by name or address, then its byte")->required();
    cmd->footer(
        "Registers and values as in the window's raw tab: 0x1F hexadecimal, 0b101 binary, 200\n"
        "decimal, 0 to 255. Every pair is checked before anything is written: an unknown or read-only\n"
        "register, or a value that is no byte, writes nothing (exit status 2). Each register is read\n"
        "back after its write; the first that differs stops the command (exit status 3). CTRL is\n"
        "written but not compared: 0x01 makes the chip take the register configuration over.");
    cmd->callback([&ctx, options] {
        const auto assignments = register_assignments(options->words, vyri2c::VYR58641B::get().REG());
        auto bridge = open_bridge(options->bridge, ctx.ports);
        for (const auto& [reg, value] : assignments) {
            bridge->write_register(reg.address, value);
            const std::string written = fmt::format("Register 0x{:02X} ({}): ", reg.address, reg.name);
            if (!read_back_compared(reg)) {
                ctx.out << written << fmt::format("written 0x{:02X}, not read back\n", value);
                continue;
            }
            const int read = bridge->read_register(reg.address);
            if (read != value) {
                ctx.err << written << fmt::format("wrote 0x{:02X}, read back 0x{:02X}.\n", value, read);
                ctx.status = STATUS_DIFFERS;
                return;
            }
            ctx.out << written << fmt::format("written 0x{:02X}, read back 0x{:02X}\n", value, read);
        }
    });
}

}  // namespace vyrctl
