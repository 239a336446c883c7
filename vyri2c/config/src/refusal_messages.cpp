/*
 * Words the refusals and warnings about a configuration's keys and values. The functions only
 * build text: the caller decides whether a message applies and finds any similar key. Text taken
 * from the file goes through echoed or value_text, while known key names are inserted as they are.
 */
#include "vyri2c/config/refusal_messages.hpp"

#include "vyri2c/core/echoed_text.hpp"

namespace vyri2c {

// Carries no key name, so that it can stand alone; refused_key_message puts the key in front.
std::string refused_value_text(const Value& value, const AcceptedValues& accepted) {
    return value_text(value) + " is not accepted; choose " + accepted_text(accepted, value);
}

std::string refused_key_message(std::string_view key, const Value& value,
                                const AcceptedValues& accepted) {
    return std::string(key) + ": " + refused_value_text(value, accepted);
}

std::string missing_key_message(std::string_view key, std::string_view similar) {
    std::string text = "missing key " + std::string(key);
    // An empty similar means that no near match was found, and the hint is left out. Here similar
    // is the file's own spelling, hence echoed.
    return similar.empty() ? text : text + "; the file has " + echoed(similar);
}

std::string no_mapping_message() { return "the configuration holds no mapping of keys to values"; }

std::string empty_sweep_list_message(std::string_view key) {
    return std::string(key) + ": the list of values to sweep is empty";
}

std::string unknown_key_warning(std::string_view key, std::string_view similar) {
    std::string text = "unknown key " + echoed(key) + " is ignored";
    // The reverse of the missing key: the file's key is echoed above, and similar is inserted
    // plainly.
    return similar.empty() ? text : text + "; did you mean " + std::string(similar) + "?";
}

std::string repeated_key_warning(std::string_view key, int line) {
    return "key " + echoed(key) + " is given more than once; the value on line " +
           std::to_string(line) + " counts";
}

std::string source_mode_warning(std::string_view key, const Value& mode) {
    return std::string(key) + ": " + value_text(mode) +
           " is not \"Constant Voltage\", \"MPPT\" or \"ZMPP\"; it is taken as MPPT";
}

// Compares nothing itself: call it only when hot is below cold.
std::string temperature_order_warning(std::string_view hot_key, const Value& hot, std::string_view cold_key,
                                      const Value& cold) {
    return std::string(hot_key) + ": " + value_text(hot) + " is below " + std::string(cold_key) + ": " +
           value_text(cold) + "; no temperature is within these limits";
}

}  // namespace vyri2c
