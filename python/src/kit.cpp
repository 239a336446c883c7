/*
 * Gives Python the Kit class, whose methods run vyrctl's own operations on one shared
 * KitConnection. A method first converts and checks its arguments while it holds the GIL, then
 * does the bus work inside on_bus, and makes its Python result after on_bus has returned. That
 * order matters: code in an on_bus body runs without the GIL and must not touch Python objects,
 * and on_bus also keeps other threads off the bus meanwhile.
 */
#include "kit.hpp"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "chip_readings.hpp"
#include "chip_verification.hpp"
#include "config_dump.hpp"
#include "config_source.hpp"
#include "config_type.hpp"
#include "decoded_chip.hpp"
#include "decoded_output.hpp"
#include "entry_numbers.hpp"
#include "errors.hpp"
#include "panel_data.hpp"
#include "python_values.hpp"
#include "register_assignments.hpp"
#include "register_map_read.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyrpy {

namespace {

// None stays absent, and a whole number becomes its decimal text, so stuck_register=75 arrives as
// "75". Other objects go through os.fspath, which returns a str as it is, asks a path object for
// its path and raises TypeError for the rest.
std::optional<std::string> text_or_path(const py::object& object) {
    if (object.is_none()) return std::nullopt;
    if (py::isinstance<py::int_>(object)) return py::str(object).cast<std::string>();
    return py::module_::import("os").attr("fspath")(object).cast<std::string>();
}

Kit open_kit(const py::object& port, const std::string& bridge, std::optional<int> bus, std::optional<double> psu,
             const std::string& clock, bool steady, const py::object& stuck_register) {
    // text_or_path calls into Python, so the options are complete before the GIL is released for
    // the opening, which may take a while.
    KitOptions options{text_or_path(port), bridge, bus, psu, clock, steady, text_or_path(stuck_register)};
    py::gil_scoped_release released;
    return Kit{std::make_shared<KitConnection>(options)};
}

py::bytes read(Kit& kit, int start, int count) {
    // Both ranges are checked before the bus is locked, so a refused call does not wait for
    // another thread.
    if (start < 0 || start > 255)
        throw vyri2c::UsageError(fmt::format("start: {} is not a whole number from 0 to 255", start));
    if (count < 1 || count > 255)
        throw vyri2c::UsageError(fmt::format("count: {} is not a whole number from 1 to 255", count));
    const auto values =
        on_bus(*kit.connection, [&] { return kit.connection->bridge().read_n_registers(start, count); });
    // Built from the copied values once on_bus has returned and the GIL is held again.
    return py::bytes(std::string(values.begin(), values.end()));
}

py::object read_decoded(Kit& kit, double rth0, double beta, double rdiv, double t0, std::optional<double> alpha_src1,
                        std::optional<double> alpha_src2, std::optional<double> alpha_load) {
    // The thermistor numbers and scale factors are checked here, so that a bad one is refused
    // before the chip is read; the read itself has a side effect, as it clears the interrupt
    // flags.
    const auto network = thermistor_network(rth0, beta, rdiv, t0);
    const vyrctl::PowerScales scales = {finite_number("alpha_src1", alpha_src1),
                                        finite_number("alpha_src2", alpha_src2),
                                        finite_number("alpha_load", alpha_load)};
    const auto& registers = vyrctl::panel_description().VYR_CLASS->REG();
    const auto chip = on_bus(*kit.connection,
                             [&] { return vyrctl::read_decoded_chip(kit.connection->bridge(), network, scales); });
    // A scale factor without effect is told rather than ignored.
    if (!vyrctl::monitor_in_power_mode(registers, chip.bytes)) {
        std::vector<std::string> ignored;
        const char* names[] = {"alpha_src1", "alpha_src2", "alpha_load"};
        // names and scales are matched by position: index 1 is alpha_src2 in both, and a change of
        // order in one needs the same change in the other.
        for (std::size_t c = 0; c < scales.size(); ++c)
            if (scales[c])
                ignored.push_back(std::string(names[c]) +
                                  " gives no watts: the chip's power monitor is in counter mode");
        warn(ignored);
    }
    std::ostringstream json;
    // The result goes through the JSON that vyrctl prints and back, so the keys and values in
    // Python follow that output without a second conversion to maintain.
    vyrctl::print_decoded_json(json, registers, chip.bytes, chip.settings);
    return from_json(json.str())["settings"];
}

void write(Kit& kit, const py::object& config, bool force) {
    // Reads the mapping or file and checks it while the GIL is held; a refusal raises here, before
    // the bus is touched.
    auto checked = checked_config(config_source(config), force);
    // Told before the write, so a filter that turns warnings into errors stops the call while the
    // chip is still unchanged.
    warn(checked.findings);
    on_bus(*kit.connection, [&] {
        // checked_config leaves the controller without a bridge. It gets one here, under the lock,
        // and bridge() throws when the kit has been closed.
        checked.controller.i2c_interface = &kit.connection->bridge();
        checked.controller.i2c_write_checked_config(
            checked.config, [](const vyri2c::ReadBack& read_back, const vyri2c::Value& written) {
                // Puts the differences found in the read-back into words, by the panels' settings;
                // it runs inside on_bus and so handles C++ values alone.
                return vyr_panels::describe_read_back(vyrctl::panel_description().write_read_frame_configs,
                                                      read_back, written);
            });
    });
}

void set(Kit& kit, const py::object& reg, const py::object& value) {
    // str() brings a number and a text to the same parser: 75 becomes "75", and "0x4B" stays as it
    // is. Parsing comes before the bus is taken, so an unknown name is refused without a write.
    const auto assignments = vyrctl::register_assignments({py::str(reg).cast<std::string>(),
                                                           py::str(value).cast<std::string>()},
                                                          vyri2c::VYR58641B::get().REG());
    const auto outcome = on_bus(*kit.connection, [&] {
        return vyrctl::write_assignment(kit.connection->bridge(), assignments.front());
    });
    // Raised outside on_bus because making the exception needs the GIL. The one line serves as the
    // message and as the single entry of differences.
    if (outcome.differs)
        raise(error_types().read_back_error, outcome.line, {{"differences", text_list({outcome.line})}});
}

py::object dump(Kit& kit, const py::object& path, double rth0, double beta, double rdiv, double t0) {
    const auto network = thermistor_network(rth0, beta, rdiv, t0);
    // Converted before the chip is read, so an argument that is no path fails at once.
    const auto target = text_or_path(path);
    const auto& panels = vyrctl::panel_description();
    // Registers are read and turned into settings under one lock, so no other call through on_bus
    // can change the chip between the reads.
    const auto dump = on_bus(*kit.connection, [&] {
        const auto chip = vyrctl::read_writable_registers(kit.connection->bridge(), panels.VYR_CLASS->REG());
        return vyrctl::dump_config(panels, chip, network);
    });
    const auto& table = vyri2c::vyr58641_combobox_to_yaml();
    const std::string text = vyri2c::config_file_text(vyrctl::display_name(panels), dump.frames, table);
    // The file is made from the same frames, name and table as the text parsed below, so the
    // Config returned and the file describe the same settings.
    if (target) vyri2c::write_config_file(*target, vyrctl::display_name(panels), dump.frames, table);
    // The text is parsed back, which gives the caller the mapping that reading such a file gives;
    // the settings that could not be expressed become its findings.
    return make_config(vyri2c::parse_yaml(text, "the chip's configuration"), dump.unexpressed);
}

py::list verify(Kit& kit, const py::object& config) {
    // As vyrctl verify: the interlock rules do not stop a comparison.
    auto checked = checked_config(config_source(config), true);
    warn(checked.findings);
    // on_bus finishes before text_list runs, so the Python list is made with the GIL held.
    // Differences are the result here and raise nothing, unlike in write and set.
    return text_list(on_bus(*kit.connection, [&] {
        checked.controller.i2c_interface = &kit.connection->bridge();
        return vyrctl::chip_differences(checked.controller, checked.config);
    }));
}

// Works from the stored options without taking the bus, so repr() does not wait for a running
// operation. A simulated kit may show as "<vyr58641.Kit SIM (sc18im704), virtual clock, steady>".
std::string describe(const Kit& kit) {
    const auto& o = kit.connection->options();
    std::string where = o.port ? *o.port + " (" + o.bridge + ")" : o.bridge;
    if (o.clock == "virtual") where += ", virtual clock";
    if (o.steady) where += ", steady";
    return "<vyr58641.Kit " + where + (kit.connection->closed() ? ", closed>" : ">");
}

constexpr const char* KIT_DOC = R"(The VYR58641B on its evaluation kit, opened with Kit.open and used until closed.

    with vyr58641.Kit.open("SIM", clock="virtual", steady=True) as kit:
        kit.write("examples/config_reset.yaml")
        print(kit.read_decoded()["VOVDIS"]["shown"])

Every method speaks to the chip as the vyrctl command of the same name does, with the same
messages: KitError when the kit does not answer, ReadBackError when the chip holds something
else than was written, ConfigError for a configuration refused. The waits release the GIL.)";

}  // namespace

py::class_<Kit> add_kit_class(py::module_& module) {
    py::class_<Kit> cls(module, "Kit", KIT_DOC);
    // After kw_only, bus and the arguments that follow must be named; port and bridge can still be
    // given by position.
    cls.def_static("open", &open_kit, py::arg("port") = py::none(), py::arg("bridge") = "sc18im704", py::kw_only(),
                   py::arg("bus") = py::none(), py::arg("psu") = py::none(), py::arg("clock") = "real",
                   py::arg("steady") = false, py::arg("stuck_register") = py::none(),
                   R"(Open the kit: the port of its USB-serial converter, or the bus of another bridge.

port is a name as `vyrctl ports` lists it ("ttyUSB0", "COM5"), a device path ("/dev/ttyUSB0")
or "SIM", the simulated kit that vyrctl and the window share. bridge is "sc18im704" (the kit's
bridge; monitor and characterise need it, since its GPIO carries the chip's interrupt line),
"rpi" with bus=N (a Raspberry Pi's I2C bus) or "ad2" with psu=V (a Digilent Analog Discovery 2,
its supply switched on at V volts).

With port="SIM" only: clock="virtual" makes a simulated kit of this Kit alone, whose runs go on
one virtual clock (a monitoring window of 233 ms takes a few milliseconds); steady=True holds
its light, generator voltage and temperature at their means, so that settings can be ranked;
stuck_register="VOVCH" (a name or an address) is a register that ignores writes.)");
    cls.def("read", &read, py::arg("start") = 0, py::arg("count") = 49,
            "Read count consecutive registers from start in one burst, as bytes (`vyrctl read`).");
    cls.def("read_decoded", &read_decoded, py::kw_only(), py::arg("rth0") = 10000.0, py::arg("beta") = 3380.0,
            py::arg("rdiv") = 22000.0, py::arg("t0") = 298.15, py::arg("alpha_src1") = py::none(),
            py::arg("alpha_src2") = py::none(), py::arg("alpha_load") = py::none(),
            R"(Every register read and decoded, as `vyrctl read --decode --format json` gives its "settings".

A dict by setting key, each {"label", "registers", "value", "shown", "unit"} (and "error" when
the chip model cannot decode the code). The thermistor network (rth0, beta, rdiv in ohms, t0
in K) decodes the temperatures; alpha_src1, alpha_src2, alpha_load (W per unit) give the
monitor's results in watts in power mode. Reading clears the chip's interrupt flags.)");
    cls.def("write", &write, py::arg("config"), py::kw_only(), py::arg("force") = false,
            R"(Write a configuration (a mapping, or a file's path) and check the read-back (`vyrctl write`).

Raises ConfigError before anything is written when it is refused (force=True writes one that
breaks the window's interlock rules), ReadBackError naming each setting the chip does not hold.)");
    cls.def("set", &set, py::arg("register"), py::arg("value"),
            R"(Write one register, by name or address, and read it back (`vyrctl set`).

value is a byte: 75, or a text as the raw tab takes it ("0x4B", "0b1001011"). CTRL is written
but not read back. Raises ReadBackError when the chip holds another value.)");
    cls.def("dump", &dump, py::arg("path") = py::none(), py::kw_only(), py::arg("rth0") = 10000.0,
            py::arg("beta") = 3380.0, py::arg("rdiv") = 22000.0, py::arg("t0") = 298.15,
            R"(The chip's settings as a Config, and written to path as a configuration file when given (`vyrctl dump`).

findings names each setting that no choice gives as the chip holds it; register_image() of the
Config gives back the chip's writable registers when there are none.)");
    cls.def("verify", &verify, py::arg("config"),
            R"(The differences between the chip and a configuration, as `vyrctl verify` tells them.

One line per setting (or register) that the chip holds otherwise; an empty list when it holds
the configuration.)");
    // Takes the bus like the other operations, so closing waits for a call under way in another
    // thread instead of removing the bridge beneath it. The GIL is released before that wait,
    // which lets the other thread go on and finish.
    cls.def("close", [](Kit& kit) { on_bus(*kit.connection, [&] { kit.connection->close(); }); },
            "End a monitoring run (its chip put back as it was) and close the port. Closing twice does nothing.");
    cls.def_property_readonly("closed", [](const Kit& kit) { return kit.connection->closed(); },
                              "Whether the port was closed.");
    // pybind11 finds the Python object already registered for this address, so "as kit" names the
    // very object that was opened.
    cls.def("__enter__", [](Kit& kit) -> Kit& { return kit; });
    // The exception details are accepted but not used, and the None returned lets an exception
    // from the with block carry on after the kit is closed.
    cls.def("__exit__", [](Kit& kit, const py::args&) { on_bus(*kit.connection, [&] { kit.connection->close(); }); });
    cls.def("__repr__", &describe);
    return cls;
}

}  // namespace vyrpy
