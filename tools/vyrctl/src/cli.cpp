#include "vyrctl/cli.hpp"

#include <algorithm>
#include <iostream>

#include "commands.hpp"
#include "messages.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyrserial/ports.hpp"
#ifdef VYRCTL_WITH_SIM
#include "vyrsim/sim_link.hpp"
#endif

namespace vyrctl {

namespace {

vyri2c::PortCatalogue port_catalogue() {
    auto ports = vyrserial::port_catalogue();
#ifdef VYRCTL_WITH_SIM
    vyrsim::add_simulated_kit(ports);
#endif
    return ports;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in) {
    const auto ports = port_catalogue();
    Context ctx{out, err, in, 0, {}, ports};
    CLI::App app("Configure, read and monitor the VYR58641B on its evaluation kit.", "vyrctl");
    app.require_subcommand(1);
    add_ports_command(app, ctx);
    add_read_command(app, ctx);
    add_calc_command(app, ctx);
    add_image_command(app, ctx);
    add_write_command(app, ctx);
    add_sweep_command(app, ctx);

    // CLI11 takes the arguments last to first; its help() is that of the command being run.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        err << e.what() << "\n" << app.help();
        return 2;
    } catch (const vyri2c::UsageError& e) {
        err << e.what() << "\n" << (ctx.usage.empty() ? app.help() : ctx.usage);
        return 2;
    } catch (const vyri2c::BridgeError&) {
        err << ERROR_I2C_NOT_CONNECTED << "\n";
        return 1;
    } catch (const vyri2c::VyrError& e) {
        err << vyri2c::describe(e) << "\n";
        return 1;
    }
    return ctx.status;
}

}  // namespace vyrctl
