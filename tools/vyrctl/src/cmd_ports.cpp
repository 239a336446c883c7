#include <ostream>

#include <fmt/format.h>

#include "commands.hpp"
#include "kit_ports.hpp"
#include "vyri2c/bridges/port_catalogue.hpp"

namespace vyrctl {

namespace {

using vyri2c::KIT_PRODUCT_ID;
using vyri2c::KIT_VENDOR_ID;

#ifdef VYRCTL_WITH_SIM
constexpr const char* SIM_HINT = "; the port SIM is the simulated kit";
#else
constexpr const char* SIM_HINT = "";
#endif

// The port's name first, as scripts read it. With ids: a tab and the USB ids in the usual
// vendor:product form when it has them. Last, a tab and what to do when the user may not open it;
// a port without ids then leaves their field empty, so that each column keeps its meaning.
std::string port_line(const vyri2c::PortInfo& port, bool with_ids) {
    std::string line = port.name;
    const bool has_ids = port.vendor_id && port.product_id;
    if (with_ids && has_ids) line += fmt::format("\t{:04x}:{:04x}", *port.vendor_id, *port.product_id);
    if (!port.access_note) return line;
    if (with_ids && !has_ids) line += "\t";
    return line + "\t" + *port.access_note;
}

void list(Context& ctx, bool all) {
    const auto serial = ctx.ports.serial_ports(all);
    if (all) {
        for (const auto& port : serial) ctx.out << port_line(port, true) << "\n";
        for (const auto& port : ctx.ports.added_ports()) ctx.out << port.name << "\n";
    } else {
        for (const auto& port : kit_ports(ctx.ports)) ctx.out << port_line(port, false) << "\n";
    }
    if (!serial.empty()) return;
    if (all)
        ctx.err << "No serial port found" << SIM_HINT << ".\n";
    else
        ctx.err << fmt::format("No evaluation kit found (USB-serial converter {:04x}:{:04x}).\n", KIT_VENDOR_ID,
                               KIT_PRODUCT_ID)
                << "'vyrctl ports --all' lists every serial port" << SIM_HINT << ".\n";
}

}  // namespace

void add_ports_command(CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand(
        "ports", fmt::format("List the kit's serial ports (USB {0:04x}:{1:04x}, in decimal {0}/{1}), one per line",
                             KIT_VENDOR_ID, KIT_PRODUCT_ID));
    auto all = std::make_shared<bool>(false);
    cmd->add_flag("--all", *all, "List every serial port, with its USB vendor:product ids when it has them");
    cmd->callback([&ctx, all] { list(ctx, *all); });
}

}  // namespace vyrctl
