// A text as a YAML double-quoted scalar on one line.
#pragma once

#include <string>

namespace vyr_monitoring {

// Quotes, backslashes, line breaks and characters YAML does not allow raw are escaped; other
// characters stay as they are. FormatError when the text is not UTF-8.
std::string yaml_double_quoted(const std::string& text);

}  // namespace vyr_monitoring
