/*
 * Tells the outcome of a configuration check on the error stream and decides whether the command
 * may go on, leaving exit status 1 in the context when it may not.
 */
#include "check_report.hpp"

#include <ostream>
#include <sstream>

namespace vyrctl {

// Drops empty lines and joins the rest with single spaces, so "A", an empty line and "B" become "A
// B".
std::string one_line(const std::string& text) {
    std::istringstream lines(text);
    std::string joined;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
    return joined;
}

void print_warning(std::ostream& err, const std::string& warning, const std::string& prefix) {
    std::istringstream lines(warning);
    std::string lead = "warning: " + prefix;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        err << lead << line << "\n";
        // Later lines get blanks as wide as the lead: with the prefix "a.yaml: " that is 9 + 8 =
        // 17.
        lead.assign(lead.size(), ' ');
    }
}

bool report_check(Context& ctx, const vyri2c::ConfigCheck& check, const RuleBreakPolicy& policy) {
    for (const auto& warning : check.warnings) print_warning(ctx.err, warning);
    // A refusal ends the report here even under --force, which applies to rule breaks alone.
    if (check.refusal) {
        ctx.err << *check.refusal << "\n";
        ctx.status = 1;
        return false;
    }
    if (check.rule_breaks.empty()) return true;
    const std::string lead = policy.file + ": ";
    for (const auto& rule_break : check.rule_breaks)
        ctx.err << (policy.force ? "warning: " : "") << lead << one_line(rule_break) << "\n";
    if (policy.force) return true;
    ctx.err << "The window's interlocks refuse " << policy.file << ": " << policy.refused << ".\n";
    ctx.status = 1;
    return false;
}

}  // namespace vyrctl
