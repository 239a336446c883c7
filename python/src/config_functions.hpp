// The module's functions that need no kit: configurations, register images, operations by name.
#pragma once

#include <pybind11/pybind11.h>

namespace vyrpy {

namespace py = pybind11;

void add_config_functions(py::module_& module);
void add_calc_function(py::module_& module);

}  // namespace vyrpy
