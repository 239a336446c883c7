// Finding the key that a misspelt key was meant to be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vyri2c {

// Edits (insertion, deletion, substitution, swap of two neighbours) from one text to the other,
// letters compared without case.
std::size_t spelling_distance(std::string_view a, std::string_view b);

// The candidate nearest to the key, when it is close enough to be a misspelling of it: one edit
// for keys of up to four letters, two for longer ones; the first of equals. Empty when none is.
std::string similar_key(std::string_view key, const std::vector<std::string>& candidates);

}  // namespace vyri2c
