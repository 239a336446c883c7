// The known name a mistyped one most likely meant, for "did you mean" hints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyri2c {

// The candidate fewest edits away (insert, delete, replace, swap two neighbours; case ignored),
// when that is close enough to be a typing mistake; nothing otherwise.
std::optional<std::string> closest_name(std::string_view typed, const std::vector<std::string>& candidates);

}  // namespace vyri2c
