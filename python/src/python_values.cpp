/*
 * Converts values between Python objects and the chip model's Value, descending into lists and
 * mappings and keeping their order. to_value goes by the Python type and refuses what a
 * configuration cannot hold, while to_python goes by the value's kind. A round trip does not keep
 * every type: a tuple comes back as a list unless it was a mapping's key.
 */
#include "python_values.hpp"

#include <string>

#include "vyri2c/core/number_text.hpp"

namespace vyrpy {

namespace {

// Python lists cannot be hashed, so a sequence used as a key, such as [1, 2], becomes the tuple
// (1, 2).
py::object key_of(const vyri2c::Value& key) {
    py::object object = to_python(key);
    if (py::isinstance<py::list>(object)) return py::tuple(object);
    return object;
}

}  // namespace

vyri2c::Value to_value(py::handle object) {
    if (object.is_none()) return {};
    // Has to come before the int test: Python's bool is a subclass of int, and True would
    // otherwise arrive as 1.
    if (PyBool_Check(object.ptr())) return object.cast<bool>();
    if (PyLong_Check(object.ptr())) {
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(object.ptr(), &overflow);
        // The model's integers are 64-bit: 2**63 - 1 passes, while 2**63 raises a ValueError
        // showing the number.
        if (overflow != 0) throw py::value_error(py::repr(object).cast<std::string>() + " is too large a number");
        return number;
    }
    if (PyFloat_Check(object.ptr())) return object.cast<double>();
    if (py::isinstance<py::str>(object)) return object.cast<std::string>();
    if (py::isinstance<py::list>(object) || py::isinstance<py::tuple>(object)) {
        vyri2c::List list;
        for (py::handle item : object) list.push_back(to_value(item));
        return list;
    }
    // Tested through the abstract class, so mappings other than dict are accepted too. Sets and
    // bytes match no test and end in the TypeError.
    if (py::isinstance(object, py::module_::import("collections.abc").attr("Mapping"))) {
        vyri2c::Map map;
        for (py::handle key : object) map.push_back({to_value(key), to_value(object[key])});
        return map;
    }
    throw py::type_error(py::str(py::type::of(object).attr("__name__")).cast<std::string>() +
                         " is not a value of a configuration: give None, bool, int, float, str, a list or a dict");
}

py::object to_python(const vyri2c::Value& value) {
    switch (value.kind()) {
        case vyri2c::Value::Kind::None: return py::none();
        case vyri2c::Value::Kind::Bool: return py::bool_(value.as_bool());
        case vyri2c::Value::Kind::Int: return py::int_(value.as_int());
        case vyri2c::Value::Kind::Float: return py::float_(value.as_float());
        case vyri2c::Value::Kind::Text: return py::str(value.as_text());
        case vyri2c::Value::Kind::Sequence: {
            py::list list;
            for (const auto& item : value.as_list()) list.append(to_python(item));
            return list;
        }
        case vyri2c::Value::Kind::Mapping: {
            py::dict dict;
            for (const auto& entry : value.as_map()) dict[key_of(entry.key)] = to_python(entry.value);
            return dict;
        }
    }
    return py::none();
}

py::object to_python_number(const vyri2c::Value& value) {
    // "2.51" gives the float 2.51, "CV" does not parse and stays a str, and an integer 0 is no
    // text and stays an int.
    if (value.is_text())
        if (const auto number = vyri2c::parse_float_text(value.as_text())) return py::float_(*number);
    return to_python(value);
}

py::list text_list(const std::vector<std::string>& texts) {
    py::list list;
    for (const auto& text : texts) list.append(text);
    return list;
}

py::object from_json(const std::string& text) { return py::module_::import("json").attr("loads")(text); }

}  // namespace vyrpy
