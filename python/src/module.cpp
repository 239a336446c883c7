// The Python module vyr58641: the tool's capabilities for scripted evaluations, on its own libraries.
#include <pybind11/pybind11.h>

#include "characterisation.hpp"
#include "config_functions.hpp"
#include "config_type.hpp"
#include "data_folder.hpp"
#include "errors.hpp"
#include "kit.hpp"
#include "monitor_run.hpp"
#include "panel_data.hpp"
#include "vyri2c/core/version.hpp"

namespace py = pybind11;

PYBIND11_MODULE(vyr58641, module) {
    module.doc() = R"(The VYR58641B energy-harvesting PMIC on its evaluation kit, for scripts, notebooks and benches.

The same libraries as vyr58641-gui and vyrctl, with the same checks and messages:

    import vyr58641
    image = vyr58641.register_image("examples/config_reset.yaml")   # 49 bytes
    with vyr58641.Kit.open("SIM", clock="virtual", steady=True) as kit:
        kit.write("examples/config_reset.yaml")
        for window in kit.monitor(windows=10):
            print(window["TIME"], window["APM_SRC1_W"], window["STO"])
        result = kit.characterise("examples/characterise_src1.yaml", windows=10)
    print(result.best)

Failures are vyr58641.Error: ConfigError, KitError, ReadBackError, ChipError, ArgumentError.)";
    // Scripts read the same version number here that the libraries carry in PROGRAM_VERSION, so
    // there is no second number to keep in step.
    module.attr("__version__") = vyri2c::PROGRAM_VERSION;
    // The data folder is set before any class or function is registered, so code that runs later
    // in the import or in a script finds it in place.
    vyrctl::use_data_folder(vyrpy::installed_data_folder());
    vyrpy::add_error_types(module);
    vyrpy::add_config_type(module);
    vyrpy::add_config_functions(module);
    vyrpy::add_calc_function(module);
    // The class object is kept because add_monitoring defines Kit.monitor on it, and
    // add_characterisation receives it too. Both calls therefore have to come after this one.
    auto kit = vyrpy::add_kit_class(module);
    vyrpy::add_monitoring(module, kit);
    vyrpy::add_characterisation(module, kit);
}
