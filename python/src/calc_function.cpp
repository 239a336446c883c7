// vyr58641.calc: any encoder, decoder or table helper of the chip model by name.
#include <string>

#include "config_functions.hpp"
#include "operation_call.hpp"
#include "python_values.hpp"

namespace vyrpy {

namespace {

// Looks the operation up before it converts an argument, then turns the Python values into Values,
// runs the operation and converts its result back. Keyword arguments stay apart from positional
// ones, as name and value pairs.
py::object calc(const std::string& name, const py::args& args, const py::kwargs& kwargs) {
    const auto& op = vyrctl::operation_named(name);
    vyri2c::List positional;
    for (py::handle arg : args) positional.push_back(to_value(arg));
    vyri2c::NamedArgs named;
    for (auto [key, value] : kwargs) named.emplace_back(py::str(key).cast<std::string>(), to_value(value));
    return to_python(vyrctl::call_operation(op, positional, named));
}

// The list is made from operations() at run time, one signature per line, so an operation added to
// that table appears in the help without an edit here.
std::string calc_doc() {
    std::string doc =
        "Run an encoder, decoder or table helper of the VYR58641B by name, as `vyrctl calc` does.\n\n"
        "calc(\"VOVDIS_setter\", 2.5) -> 5; calc(\"PNx_to_VYR_name\", 49, 52, 54, 56, 53) -> 'VYR58641B'.\n"
        "Arguments are positional or by their names; the result is None, bool, int, float, str or a\n"
        "list. A value that the chip model refuses raises ArgumentError saying what it accepts.\n\n"
        "Operations:\n";
    for (const auto& op : vyri2c::operations()) doc += "  " + vyrctl::operation_signature(op) + "\n";
    return doc;
}

}  // namespace

void add_calc_function(py::module_& module) {
    // Static, so the text is built once and its characters outlive this call.
    static const std::string doc = calc_doc();
    module.def("calc", &calc, py::arg("name"), doc.c_str());
}

}  // namespace vyrpy
