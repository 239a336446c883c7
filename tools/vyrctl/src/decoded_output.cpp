/*
 * Renders one register image and its decoded settings as aligned text or as a JSON document. Both
 * printers walk the register list in its own order and match settings to registers by address. The
 * text form shows a setting under its first register alone, while the JSON form names it under
 * each register it spans and describes it once in a map by key. Neither touches the chip: bytes
 * must cover the highest listed address, and the settings should come from those same bytes.
 */
#include "decoded_output.hpp"

#include <algorithm>
#include <ostream>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

namespace vyrctl {

namespace {

using vyri2c::Value;

std::string hex_byte(int value) { return fmt::format("0x{:02X}", value); }

// An address that the register set does not list is shown in hex instead of a name, so 5 would
// give 0x05.
std::string register_name(const vyri2c::RegisterSet& registers, int address) {
    const auto reg = registers.get_by_address(address);
    return reg ? reg->name : hex_byte(address);
}

// Keeps the value's own JSON type so that scripts can compare numbers and booleans directly. A
// sequence is converted item by item through recursion, and a kind without a case here falls back
// to its text.
nlohmann::ordered_json json_of(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Bool: return value.as_bool();
        case Value::Kind::Int: return value.as_int();
        case Value::Kind::Float: return value.as_float();
        case Value::Kind::Text: return value.as_text();
        case Value::Kind::Sequence: {
            auto list = nlohmann::ordered_json::array();
            for (const Value& item : value.as_list()) list.push_back(json_of(item));
            return list;
        }
        default: return value.str();
    }
}

}  // namespace

void print_decoded_lines(std::ostream& out, const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                         const std::vector<DecodedSetting>& settings) {
    // Both widths are measured before the first line is printed, as each name and key is padded to
    // the longest one.
    std::size_t name_width = 0;
    for (const auto& reg : registers.get_register_list()) name_width = std::max(name_width, reg.name.size());
    std::size_t key_width = 0;
    for (const auto& setting : settings) key_width = std::max(key_width, setting.key.size());
    for (const auto& reg : registers.get_register_list()) {
        out << fmt::format("{}  {:<{}}  {}\n", hex_byte(reg.address), reg.name, name_width,
                           hex_byte(bytes[static_cast<std::size_t>(reg.address)]));
        for (const auto& setting : settings) {
            // With addresses {5, 6} the setting is printed when the loop reaches register 5 and
            // skipped at 6. Each setting needs at least one address for front() to be valid.
            if (setting.addresses.front() != reg.address) continue;
            std::string line = fmt::format("      {:<{}}  {}", setting.key, key_width, setting.shown);
            if (!setting.unit.empty()) line += " " + setting.unit;
            if (setting.addresses.size() > 1) {
                std::vector<std::string> names;
                for (int address : setting.addresses) names.push_back(register_name(registers, address));
                line += fmt::format("  ({})", fmt::join(names, " + "));
            }
            out << line << "\n";
        }
    }
}

void print_decoded_json(std::ostream& out, const vyri2c::RegisterSet& registers, const std::vector<int>& bytes,
                        const std::vector<DecodedSetting>& settings) {
    auto register_list = nlohmann::ordered_json::array();
    for (const auto& reg : registers.get_register_list()) {
        const int byte = bytes[static_cast<std::size_t>(reg.address)];
        auto held = nlohmann::ordered_json::array();
        // Searches all the addresses, not just the first, so a setting with addresses {5, 6} is
        // listed under both registers.
        for (const auto& setting : settings)
            if (std::find(setting.addresses.begin(), setting.addresses.end(), reg.address) != setting.addresses.end())
                held.push_back(setting.key);
        register_list.push_back({{"address", reg.address},
                                 {"name", reg.name},
                                 {"access", reg.rw},
                                 {"value", byte},
                                 {"hex", hex_byte(byte)},
                                 {"settings", held}});
    }
    auto setting_map = nlohmann::ordered_json::object();
    for (const auto& setting : settings) {
        auto names = nlohmann::ordered_json::array();
        for (int address : setting.addresses) names.push_back(register_name(registers, address));
        // A refused code gives null here and its reason under "error" below, so the "value" key is
        // present either way.
        const auto value = setting.value ? json_of(*setting.value) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json entry = {{"label", setting.label},
                                        {"registers", names},
                                        {"value", value},
                                        {"shown", setting.shown},
                                        {"unit", setting.unit}};
        if (!setting.value) entry["error"] = setting.refusal;
        // Stored by key: if two settings shared a key, the later entry would replace the earlier
        // one.
        setting_map[setting.key] = entry;
    }
    const nlohmann::ordered_json document = {{"registers", register_list}, {"settings", setting_map}};
    out << document.dump(2) << "\n";
}

}  // namespace vyrctl
