// vyr58641.Kit: the chip on its evaluation kit, opened once and used until closed.
#pragma once

#include <memory>
#include <mutex>

#include <pybind11/pybind11.h>

#include "kit_connection.hpp"

namespace vyrpy {

namespace py = pybind11;

// The Python object; its runs share the connection, so that the port outlives them.
struct Kit {
    std::shared_ptr<KitConnection> connection;
};

// The class with its methods that read and write the chip; monitoring and characterisation add theirs.
py::class_<Kit> add_kit_class(py::module_& module);

// The kit's connection, with the GIL released and the bus held while `body` runs.
template <typename Body>
auto on_bus(KitConnection& connection, Body body) {
    py::gil_scoped_release released;
    std::lock_guard lock(connection.bus());
    return body();
}

}  // namespace vyrpy
