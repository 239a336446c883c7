// A configuration or sweep given as a file's path or a mapping, checked as vyrctl checks it.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "vyri2c/config/config_check.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrpy {

namespace py = pybind11;

struct ConfigSource {
    vyri2c::Value config;
    // Keys that the file gives more than once.
    std::vector<vyri2c::RepeatedKey> repeated;
    // The file's path, or "the configuration" for a mapping, where messages name it.
    std::string name;
};

// A str or os.PathLike is a YAML file to read (ConfigError with the reader's message when it
// cannot be read or is not YAML); anything else is the mapping itself.
ConfigSource config_source(py::handle config);

// The check's warnings, and its rule breaks when forced, as vyrctl prints them ("warning: ...").
// ConfigError, with those findings, for a refusal or for rule breaks that are not forced.
std::vector<std::string> accepted_findings(const vyri2c::ConfigCheck& check, const std::string& name, bool force);

struct CheckedConfig {
    vyri2c::Value config;
    // Warnings, then the settings that the image stores as their nearest step ("note: ...").
    std::vector<std::string> findings;
    // Without a bridge; its image holds the configuration.
    vyri2c::VYR58641B_Controller controller;
};

// The configuration checked as `vyrctl image` checks it, and its image.
CheckedConfig checked_config(const ConfigSource& source, bool force);

}  // namespace vyrpy
