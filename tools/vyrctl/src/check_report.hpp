// How a configuration check is told on stderr: warnings, the refusal, the interlock rules it breaks.
#pragma once

#include <iosfwd>
#include <string>

#include "context.hpp"
#include "vyri2c/config/config_check.hpp"

namespace vyrctl {

// What a command does with a file that breaks the window's interlock rules.
struct RuleBreakPolicy {
    // The configuration file, named before each break.
    std::string file;
    // Go on, telling the breaks as warnings.
    bool force = false;
    // The last line of the refusal, after the file's name: what is left undone and what --force
    // does, such as "nothing was written to the chip; --force writes it anyway".
    std::string refused;
};

// A text of several paragraphs on one line.
std::string one_line(const std::string& text);

// A warning with its further lines under its first: "warning: " and the prefix before the first.
void print_warning(std::ostream& err, const std::string& warning, const std::string& prefix = {});

// Prints the check's warnings, then its refusal, then each rule break on a line of its own after
// the file's name, ending with what --force does; exit status 1 for a refusal or unforced breaks.
// True when the configuration may go on.
bool report_check(Context& ctx, const vyri2c::ConfigCheck& check, const RuleBreakPolicy& policy);

}  // namespace vyrctl
