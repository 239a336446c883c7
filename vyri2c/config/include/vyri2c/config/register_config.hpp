// A register image: one value per chip register, in address order, ready for one burst write.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vyri2c/chips/register.hpp"
#include "vyri2c/core/value.hpp"

namespace vyri2c {

// One image entry, copied from a register; it keeps no link to the register.
struct RegisterConfig {
    RegisterConfig(const Register& reg, Value initial);

    int address;
    std::string name;
    std::string rw;
    // As the key mapping stored it: a byte, a truth value standing for 1 or 0, or whatever an
    // unchecked key held, which the byte lists reject.
    Value value;
};

// Named entries; the entry names belong to the image and may differ from the register names.
class RegisterSetConfig {
public:
    void add(std::string entry_name, const Register& reg, Value initial = 0);

    // KeyError naming the entry when the image has none of that name.
    RegisterConfig& operator[](std::string_view entry_name);
    const RegisterConfig& operator[](std::string_view entry_name) const;
    bool contains(std::string_view entry_name) const;
    std::size_t size() const { return entries_.size(); }

    // The entries by ascending address.
    std::vector<RegisterConfig> get_register_list() const;
    // The values in that order; ValueError naming the register when one is not a byte.
    std::vector<int> register_values_to_list() const;
    std::vector<int> register_addresses_to_list() const;

private:
    std::vector<std::pair<std::string, RegisterConfig>> entries_;
};

}  // namespace vyri2c
