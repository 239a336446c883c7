// `vyrctl set`: single registers written by name or address, each read back.
#include <ostream>

#include "bridge_options.hpp"
#include "commands.hpp"
#include "exit_status.hpp"
#include "register_assignments.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyrctl {

namespace {

// The words stay one flat list, a register followed by its value, until register_assignments pairs
// them.
struct SetOptions {
    BridgeOptions bridge;
    std::vector<std::string> words;
};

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
    // The options are held by value to outlive this function, while ctx is held by reference and
    // must outlive the parse.
    cmd->callback([&ctx, options] {
        // Converts the whole list before the bridge is opened, so a bad last pair throws while the
        // chip is still untouched.
        const auto assignments = register_assignments(options->words, vyri2c::VYR58641B::get().REG());
        auto bridge = open_bridge(options->bridge, ctx.ports, ctx.bus_recorder);
        for (const auto& assignment : assignments) {
            const auto outcome = write_assignment(*bridge, assignment);
            // Stops at the first register that reads back differently. With three pairs and a
            // mismatch on the second, the first stays written, the second is reported on ctx.err
            // and the third is never sent; nothing is rolled back.
            if (outcome.differs) {
                ctx.err << outcome.line << "\n";
                ctx.status = STATUS_DIFFERS;
                return;
            }
            ctx.out << outcome.line << "\n";
        }
    });
}

}  // namespace vyrctl
