// Kit.characterise and its result, through the characterisation core that the window and vyrctl share.
#pragma once

#include <pybind11/pybind11.h>

#include "kit.hpp"

namespace vyrpy {

// What a characterisation measured, as vyrctl characterise's JSON file holds it.
struct Characterisation {
    py::list rows;
    py::list ranked;
    py::object best;
    py::list not_measured;
    py::list notes;
    py::str table;
    py::str metric;
    py::bytes registers_backup;
};

void add_characterisation(py::module_& module, py::class_<Kit>& kit);

}  // namespace vyrpy
