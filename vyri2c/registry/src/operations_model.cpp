// Register-model helpers and the part-number decoder, by name.
#include "vyri2c/registry/operations.hpp"
#include "vyri2c/chips/vyr58641b.hpp"

namespace vyri2c {

std::vector<Operation> model_operations() {
    // The PNx_to_VYR_name entry keeps a reference to this object and is called long after this
    // function has returned, so get() must hand out an object that lives as long as the table.
    const auto& chip = VYR58641B::get();
    // The empty braces after a name mean no default. These entries unpack lists and wrap results
    // themselves instead of going through op, so no arity check applies: names and a[...] indices
    // must be kept in step by hand.
    return {
        {"find_closest_value_index", {{"lst", {}}, {"value", {}}},
         [](const List& a) { return Value(find_closest_value_index(a[0].as_list(), a[1])); }},
        {"LUT_index_to_value", {{"lst", {}}, {"idx", {}}},
         [](const List& a) { return VYRxxxxx::LUT_index_to_value(a[0].as_list(), a[1]); }},
        {"LUT_value_to_index", {{"lst", {}}, {"value", {}}},
         [](const List& a) { return Value(VYRxxxxx::LUT_value_to_index(a[0].as_list(), a[1])); }},
        {"is_8bit_register", {{"regs", {}}},
         [](const List& a) { return Value(VYRxxxxx::is_8bit_register(a[0])); }},
        {"bytes_to_str", {{"str_bytes", {}}},
         [](const List& a) { return Value(VYRxxxxx::bytes_to_str(a[0].as_list())); }},
        {"PNx_to_VYR_name", {{"pn0", {}}, {"pn1", {}}, {"pn2", {}}, {"pn3", {}}, {"pn4", {}}},
         [&chip](const List& a) { return Value(chip.PNx_to_VYR_name(a[0], a[1], a[2], a[3], a[4])); }},
    };
}

}  // namespace vyri2c
