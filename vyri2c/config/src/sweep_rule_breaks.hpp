// The window's interlock rules over every combination of a sweep.
#pragma once

#include <string>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

// The rule breaks of the first combination, in the sweep's order, that breaks a rule, each led by
// its step when a key is listed: "step 3 of 12 (VOVDIS 2.6, VCHRDY 2.55): Vovdis should be ...".
// Every combination takes a value that the chip can take (the sweep's check refused none). Only
// the combinations of the listed keys that the rules read are gone through, one reread each.
std::vector<std::string> sweep_rule_breaks(const Map& entries);

}  // namespace vyri2c
