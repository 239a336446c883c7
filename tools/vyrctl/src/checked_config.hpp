// A configuration file read and checked for the commands that compare it, which refuse it with status 2.
#pragma once

#include <optional>
#include <string>

#include "context.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

struct CheckedConfig {
    vyri2c::Value config;
    // Without a bridge; its image holds the file's settings.
    vyri2c::VYR58641B_Controller controller;
};

// The file's mapping and image. Its warnings and the interlock rules it breaks go to the error
// stream after the file's name; a file that cannot be read, is no YAML or that the chip cannot take
// is told there too, with exit status 2, and gives nothing.
std::optional<CheckedConfig> read_checked_config(Context& ctx, const std::string& path);

}  // namespace vyrctl
