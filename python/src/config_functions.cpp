/*
 * Gives Python the configuration functions that work without a kit. Each one turns its argument
 * into a ConfigSource, sends it through checked_config and takes what it needs from the result:
 * settings, findings, register values or exported text. Refusals leave as exceptions from that
 * shared path. load_config and check_config hand the findings back, while register_image and
 * image_formats issue them through warn(), as their results have no place for them.
 */
#include "config_functions.hpp"

#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "config_source.hpp"
#include "config_type.hpp"
#include "errors.hpp"
#include "python_values.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/image_export.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrpy {

namespace {

py::object load_config(const py::object& path, bool force) {
    // The same test by which config_source recognises a path. Without it a mapping would be
    // accepted here as well.
    if (!py::isinstance<py::str>(path) && !py::hasattr(path, "__fspath__"))
        throw py::type_error("load_config takes a file's path; check_config takes a mapping");
    auto checked = checked_config(config_source(path), force);
    return make_config(checked.config, checked.findings);
}

// An empty list means that the configuration was accepted without a remark.
py::list check_config(const py::object& config, bool force) {
    return text_list(checked_config(config_source(config), force).findings);
}

py::bytes register_image(const py::object& config, bool force) {
    const auto checked = checked_config(config_source(config), force);
    warn(checked.findings);
    std::string bytes;
    // Where char is signed, 228 turns into a negative char, but the byte in the result is still
    // 0xE4.
    for (int value : checked.controller.cfg.register_values_to_list()) bytes.push_back(static_cast<char>(value));
    return py::bytes(bytes);
}

// The format and bus arguments are checked before the configuration is read, so a wrong one is
// reported first.
std::string image_formats(const py::object& config, const std::string& format, std::optional<int> bus, bool force) {
    const auto image_format = vyri2c::image_format_from_name(format);
    // Another format has no bus, and the argument would be ignored without a word.
    if (bus && image_format != vyri2c::ImageFormat::I2cTransfer)
        throw vyri2c::UsageError("bus applies only to the i2ctransfer format");
    // bus is tested for presence before its value, so bus 0 counts as given and is kept; only an
    // absent bus becomes 1 below.
    if (bus && *bus < 0) throw vyri2c::UsageError("bus: " + std::to_string(*bus) + " is not a bus number (0 or more)");
    const auto checked = checked_config(config_source(config), force);
    warn(checked.findings);
    return vyri2c::export_image(checked.controller.cfg, image_format, bus.value_or(1),
                                vyri2c::VYR58641B::get().I2C_ADDR());
}

}  // namespace

void add_config_functions(py::module_& module) {
    module.def("load_config", &load_config, py::arg("path"), py::kw_only(), py::arg("force") = false,
               R"(Read a configuration file and check it as `vyrctl image` does.

Returns a Config: a dict of its settings, with its findings (warnings and notes) as a list.
Raises ConfigError, with vyrctl's message, for a file that cannot be read, is not YAML, holds
something the chip cannot take or breaks the window's interlock rules (unless force=True, which
turns those into warnings).)");
    module.def("check_config", &check_config, py::arg("config"), py::kw_only(), py::arg("force") = false,
               R"(Check a configuration (a mapping, or a file's path) as `vyrctl image` does.

Returns the findings, as vyrctl prints them ('warning: ...', 'note: ...'). Raises ConfigError as
load_config does.)");
    module.def("register_image", &register_image, py::arg("config"), py::kw_only(), py::arg("force") = false,
               R"(The chip's 49-register image of a configuration (a mapping, or a file's path), as bytes.

The values of addresses 0 to 43, then of the part number 224 to 228, as `vyrctl image` prints
them. Findings come as ConfigWarning; refusals as ConfigError.)");
    module.def("image_formats", &image_formats, py::arg("config"), py::arg("format"), py::kw_only(),
               py::arg("bus") = py::none(), py::arg("force") = false,
               R"(The register image as `vyrctl image --format` prints it.

format is "list", "c", "json" or "i2ctransfer"; bus (i2ctransfer only, default 1) is the
I2C bus of the command.)");
}

}  // namespace vyrpy
