// Values between Python and the chip model: configurations, operation arguments and results.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "vyri2c/core/value.hpp"

namespace vyrpy {

namespace py = pybind11;

// None, bool, int, float, str, lists and tuples, and mappings in their order; TypeError for
// anything else, naming its type.
vyri2c::Value to_value(py::handle object);

// The Python form: None, bool, int, float, str, list, dict (a list as a key becomes a tuple).
py::object to_python(const vyri2c::Value& value);

// A number read from a text where it is one ("1.2346e-05", "2.51"), as the data log's columns hold
// them; the value as it is otherwise ("CV", 0).
py::object to_python_number(const vyri2c::Value& value);

// The texts as a list of str.
py::list text_list(const std::vector<std::string>& texts);

// The JSON text as Python data, with the json module.
py::object from_json(const std::string& text);

}  // namespace vyrpy
