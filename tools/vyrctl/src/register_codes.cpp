/*
 * Explains why a decoder refuses a register argument by trying the decoder itself on all 256 byte
 * values and listing those it takes. One entry point handles arguments that are no byte, the other
 * bytes that the decoder refuses; both stop at the first such argument and share the probing and
 * the wording. The argument list must already be bound, one value for each parameter in the same
 * order.
 */
#include "register_codes.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "vyri2c/config/refusal_messages.hpp"
#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrctl {

namespace {

using CodeRange = std::pair<int, int>;

// "reg", "reg0", "pn4": the parameters that take what a register holds.
bool is_register_parameter(std::string_view name) {
    // A bare "reg" counts but a bare "pn" does not, and only digits may follow: "reg0" and "pn4"
    // match, "register" does not.
    for (std::string_view prefix : {"reg", "pn"}) {
        if (!name.starts_with(prefix)) continue;
        const std::string_view number = name.substr(prefix.size());
        if ((prefix == "reg" || !number.empty()) &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// The decoder is its own description of the field: the codes of a byte that it takes.
std::vector<CodeRange> accepted_codes(const vyri2c::Operation& op, vyri2c::List args, std::size_t position) {
    std::vector<CodeRange> ranges;
    for (int code = 0; code <= 255; ++code) {
        // args is a copy, so overwriting the probed position leaves the caller's list alone.
        args[position] = code;
        try {
            op.call(args);
        } catch (const vyri2c::VyrError&) {
            continue;
        }
        // Extends the last range only if it ended at the code just before. When 0 to 57 are taken
        // and 58 to 103 refused, 104 finds 57 instead of 103 and opens a new range.
        if (!ranges.empty() && ranges.back().second == code - 1)
            ranges.back().second = code;
        else
            ranges.emplace_back(code, code);
    }
    return ranges;
}

// "0 to 57, 104 to 121 or 159 to 185"
std::string ranges_text(const std::vector<CodeRange>& ranges) {
    std::string text;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i) text += i + 1 == ranges.size() ? " or " : ", ";
        const auto [low, high] = ranges[i];
        text += low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
    }
    return text;
}

bool within(const std::vector<CodeRange>& ranges, std::int64_t code) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [code](const CodeRange& r) { return r.first <= code && code <= r.second; });
}

std::string refusal_text(const vyri2c::Value& value, const std::vector<CodeRange>& ranges) {
    // The ranges must not be empty, since front() is read below; both callers see to that.
    if (ranges.size() > 1) return vyri2c::value_text(value) + " is not accepted; choose " + ranges_text(ranges);
    // One range says also what a refused value of the wrong kind lacks.
    vyri2c::AcceptedValues codes;
    codes.kind = vyri2c::AcceptedValues::Kind::Integer;
    codes.lowest = ranges.front().first;
    codes.highest = ranges.front().second;
    return vyri2c::refused_value_text(value, codes);
}

}  // namespace

std::optional<std::string> register_byte_refusal(const vyri2c::Operation& op, const vyri2c::List& args) {
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        if (!is_register_parameter(op.params[i].name) || vyri2c::is_byte(args[i])) continue;
        auto ranges = accepted_codes(op, args, i);
        // No code is taken when, for instance, another argument is itself refused, so the probe
        // says nothing about this one.
        if (ranges.empty()) ranges.emplace_back(0, 255);
        return refusal_text(args[i], ranges);
    }
    return std::nullopt;
}

std::optional<std::string> register_code_refusal(const vyri2c::Operation& op, const vyri2c::List& args) {
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        if (!is_register_parameter(op.params[i].name) || !vyri2c::is_byte(args[i])) continue;
        const auto ranges = accepted_codes(op, args, i);
        // With no accepted code the fault can't be pinned on this argument, and a code within the
        // ranges isn't the cause; either way the next register argument is tried.
        if (ranges.empty() || within(ranges, args[i].as_int())) continue;
        return refusal_text(args[i], ranges);
    }
    return std::nullopt;
}

}  // namespace vyrctl
