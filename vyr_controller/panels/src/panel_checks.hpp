// Checks of a panel description as read from its data file, before anything builds on it.
#pragma once

#include <filesystem>

#include "vyri2c/core/value.hpp"

namespace vyr_panels {

// FormatError "<file>: <place>: <problem>" at the first missing key, value of the wrong kind,
// unknown page or unknown decoder, or decoder that cannot take the arguments the parameter gives.
void check_panel_document(const vyri2c::Value& document, const std::filesystem::path& file);

}  // namespace vyr_panels
