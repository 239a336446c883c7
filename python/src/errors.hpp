// The module's exceptions and warnings, and the failures of the libraries as Python raises them.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

namespace vyrpy {

namespace py = pybind11;

struct ErrorTypes {
    py::handle error;
    py::handle config_error;
    py::handle kit_error;
    py::handle read_back_error;
    py::handle chip_error;
    py::handle argument_error;
    py::handle config_warning;
};

// Creates the classes in the module and translates the libraries' failures into them from then on.
void add_error_types(py::module_& module);
const ErrorTypes& error_types();

using Attributes = std::initializer_list<std::pair<const char*, py::object>>;

// An instance of the exception class with its message and attributes.
py::object error_instance(py::handle type, const std::string& message, Attributes attributes = {});

// Raises the exception in Python; the C++ side unwinds with error_already_set.
[[noreturn]] void raise(py::handle type, const std::string& message, Attributes attributes = {});
[[noreturn]] void raise(py::handle type, const py::object& instance);

// "The registers read back differ from those written:" and the differences, one a line.
std::string read_back_message(const std::vector<std::string>& differences);

// Each finding as a ConfigWarning, without vyrctl's "warning: "; raises when the warnings filter
// turns them into errors.
void warn(const std::vector<std::string>& findings);

}  // namespace vyrpy
