/*
 * Lays a chip's declarations over its parent's registers, then answers lookups by linear scan. The
 * constructor alone sets the order, and the list and address lookups rely on it.
 */
#include "vyri2c/chips/register.hpp"

#include <algorithm>

#include "vyri2c/core/errors.hpp"

namespace vyri2c {

RegisterSet::RegisterSet(const RegisterSet& parent, const std::vector<Register>& declarations)
    : registers_(parent.registers_) {
    for (const auto& declared : declarations) {
        auto same_name = [&](const Register& r) { return r.name == declared.name; };
        // Drops the earlier register of that name first, so names stay unique and the last
        // declaration wins, even if it moves the address.
        std::erase_if(registers_, same_name);
        registers_.push_back(declared);
    }
    std::sort(registers_.begin(), registers_.end(), [](const Register& a, const Register& b) {
        return a.address != b.address ? a.address < b.address : a.name < b.name;
    });
}

Value RegisterSet::as_dict_list() const {
    List out;
    for (const auto& r : registers_)
        out.push_back(Value::map({{"name", r.name}, {"address", r.address}, {"rw", r.rw}}));
    return out;
}

// Where registers share an address, the sort order makes this the one whose name comes first.
std::optional<Register> RegisterSet::get_by_address(int address) const {
    for (const auto& r : registers_)
        if (r.address == address) return r;
    return std::nullopt;
}

std::optional<Register> RegisterSet::get_by_name(std::string_view name) const {
    for (const auto& r : registers_)
        if (r.name == name) return r;
    return std::nullopt;
}

// Returns a reference into the set, valid only while the set lives; the get_by lookups return
// copies.
const Register& RegisterSet::operator[](std::string_view name) const {
    for (const auto& r : registers_)
        if (r.name == name) return r;
    throw KeyError(std::string(name));
}

}  // namespace vyri2c
