/*
 * Builds the Python class Config once, by calling type() with dict as its base, and makes
 * instances of it from C++ values. add_config_type has to run before make_config, which calls the
 * class through the handle kept here.
 */
#include "config_type.hpp"

#include "python_values.hpp"

namespace vyrpy {

namespace {

py::handle config_class;

constexpr const char* CONFIG_DOC =
    "A configuration: a dict of settings by key, as a configuration file gives them.\n\n"
    "findings lists what its check found without refusing it, as vyrctl prints them: warnings\n"
    "('warning: ...') and settings that the chip stores as their nearest step ('note: ...').";

}  // namespace

void add_config_type(py::module_& module) {
    py::dict namespace_;
    namespace_["__doc__"] = CONFIG_DOC;
    namespace_["__module__"] = "vyr58641";
    // A list of the class, shared by instances that have not been given their own, as make_config
    // does.
    namespace_["findings"] = py::list();
    const py::object type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
    py::object config = type("Config", py::make_tuple(py::reinterpret_borrow<py::object>(
                                           reinterpret_cast<PyObject*>(&PyDict_Type))),
                             namespace_);
    module.add_object("Config", config);
    // Released, not dropped: the class keeps this reference for make_config, and no static
    // destructor touches Python at exit.
    config_class = config.release();
}

py::object make_config(const vyri2c::Value& config, const std::vector<std::string>& findings) {
    py::object object = py::reinterpret_borrow<py::object>(config_class)(to_python(config));
    object.attr("findings") = text_list(findings);
    return object;
}

}  // namespace vyrpy
