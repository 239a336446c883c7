// vyr58641.Config: a configuration mapping as read, with what its check found.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "vyri2c/core/value.hpp"

namespace vyrpy {

namespace py = pybind11;

void add_config_type(py::module_& module);

// A Config (a dict) of the mapping, its findings as a list.
py::object make_config(const vyri2c::Value& config, const std::vector<std::string>& findings);

}  // namespace vyrpy
