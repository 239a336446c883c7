// A chip register (an address with name, access right and reset value) and a chip's register set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vyri2c/core/value.hpp"

namespace vyri2c {

struct Register {
    int address = 0;
    std::string name;
    std::string rw;
    int default_value = 0;

    // A register stands for its address wherever an address is expected.
    operator int() const { return address; }
    bool writable() const { return rw.find('w') != std::string::npos; }
};

// The effective set of a chip: its parent's registers, with members of the same name redeclared.
class RegisterSet {
public:
    RegisterSet() = default;
    RegisterSet(const RegisterSet& parent, const std::vector<Register>& declarations);

    // Ascending address; equal addresses in ascending order of name.
    const std::vector<Register>& get_register_list() const { return registers_; }
    std::size_t get_register_count() const { return registers_.size(); }
    // One {"name", "address", "rw"} mapping per register, in list order.
    Value as_dict_list() const;
    std::optional<Register> get_by_address(int address) const;
    std::optional<Register> get_by_name(std::string_view name) const;
    // The register of that name; KeyError when the set has none.
    const Register& operator[](std::string_view name) const;

private:
    std::vector<Register> registers_;
};

}  // namespace vyri2c
