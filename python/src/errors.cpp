/*
 * Creates the module's exception classes and turns C++ failures into them. add_error_types fills
 * one shared table of class handles and registers the translator, so it has to run before anything
 * here raises or warns. From then on a library failure that leaves a bound function reaches Python
 * through translate, while the module's own code calls raise or warn directly. All of this touches
 * Python objects and needs the GIL.
 */
#include "errors.hpp"

#include <exception>
#include <string_view>

#include "messages.hpp"
#include "python_values.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyrpy {

namespace {

// The handles are null until add_error_types assigns them, and they do no reference counting; the
// references that new_type leaves behind keep the classes alive.
ErrorTypes types;

py::handle new_type(py::module_& module, const char* name, const char* doc, py::handle bases,
                    Attributes attributes = {}) {
    py::dict namespace_;
    // These become attributes of the class, so an instance made without them still has a default
    // to read, such as an empty findings list.
    for (const auto& [attribute, value] : attributes) namespace_[attribute] = value;
    const std::string qualified = std::string("vyr58641.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), namespace_.ptr());
    // A null result means that Python has already set its own error, which this exception carries
    // on.
    if (!type) throw py::error_already_set();
    // The module keeps one reference; this one lives as long as the process.
    module.add_object(name, py::reinterpret_borrow<py::object>(type));
    return type;
}

// Sets Python's error indicator and returns normally. The translator needs no more than that;
// raise adds the throw that unwinds C++.
void set_error(py::handle type, const py::object& instance) { PyErr_SetObject(type.ptr(), instance.ptr()); }

// The cause line, after the question about the USB link when the failure may lie there, as
// vyrctl prints it.
py::object kit_error(const vyri2c::BridgeError& e) {
    // The bare cause goes into the cause attribute as well, so a caller can read it without the
    // line about the USB link that may precede it in the message.
    const std::string cause = vyri2c::connection_failure_cause(e);
    const std::string message =
        vyri2c::concerns_usb_link(e) ? std::string(vyrctl::ERROR_I2C_NOT_CONNECTED) + "\n" + cause : cause;
    return error_instance(types.kit_error, message, {{"cause", py::str(cause)}});
}

// The failure's own words as the message.
void set_described(py::handle type, const vyri2c::VyrError& e) {
    set_error(type, error_instance(type, vyri2c::describe(e)));
}

// A bus or library that does not open: its words are the cause too.
void set_kit_error(const vyri2c::VyrError& e) {
    const std::string cause = vyri2c::describe(e);
    set_error(types.kit_error, error_instance(types.kit_error, cause, {{"cause", py::str(cause)}}));
}

// The handlers are tried from top to bottom, so the more specific ones must stay above VyrError,
// which takes what is left of that family. An exception that matches none leaves this function
// again, and pybind11 then offers it to the other translators.
void translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vyri2c::ReadBackError& e) {
        set_error(types.read_back_error, error_instance(types.read_back_error, read_back_message(e.lines()),
                                                        {{"differences", text_list(e.lines())}}));
    } catch (const vyri2c::BridgeError& e) {
        set_error(types.kit_error, kit_error(e));
    } catch (const vyri2c::I2cBusError& e) {
        set_kit_error(e);
    } catch (const vyri2c::ConnectionError& e) {
        set_kit_error(e);
    } catch (const vyri2c::ChipStateError& e) {
        set_error(types.chip_error, error_instance(types.chip_error, e.what()));
    } catch (const vyri2c::UsageError& e) {
        set_described(types.argument_error, e);
    } catch (const vyri2c::AssertionError& e) {
        set_described(types.argument_error, e);
    } catch (const vyri2c::ValueError& e) {
        set_described(types.argument_error, e);
    } catch (const vyri2c::ZeroDivisionError& e) {
        set_described(types.argument_error, e);
    } catch (const vyri2c::KeyError& e) {
        set_described(types.argument_error, e);
    } catch (const vyri2c::VyrError& e) {
        set_described(types.error, e);
    }
}

}  // namespace

void add_error_types(py::module_& module) {
    const py::handle exception(PyExc_Exception);
    // Has to come first: the exception classes below take types.error as their base, and a null
    // handle would not do.
    types.error = new_type(module, "Error", "Every failure of the module: its message is the one vyrctl prints.",
                           exception);
    types.config_error = new_type(
        module, "ConfigError",
        "A configuration or sweep refused: not readable, not YAML, not what the chip can take, or against the\n"
        "window's interlock rules. findings holds the warnings told before the refusal.",
        types.error, {{"findings", py::list()}});
    types.kit_error = new_type(
        module, "KitError",
        "The kit did not answer, or its port could not be opened. cause is the line that says why.", types.error,
        {{"cause", py::str("")}});
    types.read_back_error = new_type(
        module, "ReadBackError",
        "The chip holds other values than those written. differences has one line per setting or register.",
        types.error, {{"differences", py::list()}});
    types.chip_error = new_type(module, "ChipError",
                                "The chip answers, but did not take the monitoring set-up, sent no measurement "
                                "window, or does not hold its registers after a restore.",
                                types.error);
    // With two bases, it is caught by "except ValueError" as well as by "except vyr58641.Error".
    types.argument_error = new_type(module, "ArgumentError",
                                    "A call with an argument the tool refuses: an unknown name, a value out of range.",
                                    py::make_tuple(types.error, py::handle(PyExc_ValueError)));
    // Derived from UserWarning and not from Error, so code that catches Error does not catch a
    // finding that the filter has turned into an exception.
    types.config_warning = new_type(module, "ConfigWarning",
                                    "A finding that does not stop the operation: a value stored as its nearest step, "
                                    "a key that is ignored, a saved entry that is no number.",
                                    py::handle(PyExc_UserWarning));
    py::register_exception_translator(translate);
}

const ErrorTypes& error_types() { return types; }

py::object error_instance(py::handle type, const std::string& message, Attributes attributes) {
    // The message is the sole constructor argument, so str() of the instance gives it back;
    // attributes set afterwards hide the class defaults for this instance alone.
    py::object instance = py::reinterpret_borrow<py::object>(type)(message);
    for (const auto& [attribute, value] : attributes) instance.attr(attribute) = value;
    return instance;
}

void raise(py::handle type, const std::string& message, Attributes attributes) {
    raise(type, error_instance(type, message, attributes));
}

void raise(py::handle type, const py::object& instance) {
    set_error(type, instance);
    // error_already_set takes over the pending Python error when constructed, so the error has to
    // be set before this line.
    throw py::error_already_set();
}

std::string read_back_message(const std::vector<std::string>& differences) {
    std::string message = "The registers read back differ from those written:";
    for (const auto& line : differences) message += "\n  " + line;
    return message;
}

void warn(const std::vector<std::string>& findings) {
    // The category says what vyrctl's "warning: " says.
    constexpr std::string_view LEAD = "warning: ";
    for (const auto& finding : findings) {
        // "warning: key ignored" is told as "key ignored", while a finding that starts with "note:
        // " keeps its lead.
        const std::string text = finding.starts_with(LEAD) ? finding.substr(LEAD.size()) : finding;
        // A result other than 0 means that the filter made an exception of this warning; the
        // findings after it are then not told.
        if (PyErr_WarnEx(types.config_warning.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
    }
}

}  // namespace vyrpy
