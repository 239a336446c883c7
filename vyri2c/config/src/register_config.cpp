/*
 * Holds a register image as named entries, each with an address and a value. add keeps names and
 * addresses unique, lookup goes by name, and the list functions give the image in ascending
 * address order whatever the order of adding. The values and addresses lists both start from
 * get_register_list, so the same index means the same register in each.
 */
#include "vyri2c/config/register_config.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "vyri2c/core/checked_bytes.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyri2c {

RegisterConfig::RegisterConfig(const Register& reg, Value initial)
    : address(reg.address), name(reg.name), rw(reg.rw), value(std::move(initial)) {}

void RegisterSetConfig::add(std::string entry_name, const Register& reg, Value initial) {
    // Both checks run before the entry is stored and while entry_name is still intact for the
    // messages; the name is moved only afterwards.
    require(!contains(entry_name), "Duplicate image entry " + entry_name);
    require(std::none_of(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e.second.address == reg.address; }),
            "Duplicate image address for " + entry_name);
    entries_.emplace_back(std::move(entry_name), RegisterConfig(reg, std::move(initial)));
}

namespace {

// One template serves both operators: constness follows the container, so the const operator
// yields a const entry. An unknown name throws KeyError instead of adding an entry.
template <class Entries>
auto& find_entry(Entries& entries, std::string_view entry_name) {
    for (auto& [name, entry] : entries)
        if (name == entry_name) return entry;
    throw KeyError(std::string(entry_name));
}

}  // namespace

RegisterConfig& RegisterSetConfig::operator[](std::string_view entry_name) {
    return find_entry(entries_, entry_name);
}

const RegisterConfig& RegisterSetConfig::operator[](std::string_view entry_name) const {
    return find_entry(entries_, entry_name);
}

bool RegisterSetConfig::contains(std::string_view entry_name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e.first == entry_name; });
}

std::vector<RegisterConfig> RegisterSetConfig::get_register_list() const {
    std::vector<RegisterConfig> list;
    list.reserve(entries_.size());
    // Entries are copied, so sorting leaves the stored order alone and changes to the list do not
    // reach the image.
    for (const auto& e : entries_) list.push_back(e.second);
    std::stable_sort(list.begin(), list.end(),
                     [](const RegisterConfig& a, const RegisterConfig& b) { return a.address < b.address; });
    return list;
}

std::vector<int> RegisterSetConfig::register_values_to_list() const {
    std::vector<int> values;
    for (const auto& entry : get_register_list()) {
        const Value& v = entry.value;
        // A value is checked only here, not when it is added: true becomes 1 and false 0, a byte
        // passes as it is, and anything else, such as 256, throws with the register's name and
        // address.
        if (v.is_bool()) {
            values.push_back(v.as_bool() ? 1 : 0);
        } else if (is_byte(v)) {
            values.push_back(static_cast<int>(v.as_int()));
        } else {
            throw ValueError(fmt::format("The value {} of register {} (0x{:02X}) is not a byte",
                                         v.repr(), entry.name, entry.address));
        }
    }
    return values;
}

std::vector<int> RegisterSetConfig::register_addresses_to_list() const {
    std::vector<int> addresses;
    for (const auto& entry : get_register_list()) addresses.push_back(entry.address);
    return addresses;
}

}  // namespace vyri2c
