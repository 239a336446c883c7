/*
 * Finds the panel data file, reads it and builds a PanelDescription from it. Loading goes in a
 * fixed order: parse, check the whole document, turn the two class names into program objects,
 * then move the large parts out. The lookups rely on the check having passed, and the moves come
 * last because the class names are still read from the document before them.
 */
#include "vyr_panels/panel_description.hpp"

#include <string_view>
#include <system_error>
#include <utility>

#include "panel_checks.hpp"
#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/config/vyr58641b_controller.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyr_panels {

using vyri2c::Value;

namespace {

// The data file names its classes; these are the ones the program has.
const vyri2c::VYRxxxxx* chip_class(const std::string& name) {
    // Null stands for an unknown name, which the loader reports together with the file.
    if (name == "VYR58641B") return &vyri2c::VYR58641B::get();
    return nullptr;
}

// The result is a factory and not a controller, since no bridge exists while the file is loaded.
// An unknown name gives an empty function, which tests as false. The caller of the factory owns
// the controller it returns.
ControllerFactory controller_class(const std::string& name) {
    if (name == "VYR58641B_Controller")
        return [](vyri2c::I2cDriver* bridge) -> std::unique_ptr<vyri2c::VYRxxxxx_Controller> {
            return std::make_unique<vyri2c::VYR58641B_Controller>(bridge);
        };
    return {};
}

// A checked part of the document, moved out of it: the document is dropped once it is taken apart.
Value take(Value& document, std::string_view key) {
    // After the move the key is still in the map with a moved-from value, so the same key must not
    // be taken twice. A key that is absent gives a default Value.
    for (auto& entry : document.as_map())
        if (entry.key.is_text() && entry.key.as_text() == key) return std::move(entry.value);
    return Value();
}

bool is_file(const std::filesystem::path& path) {
    // The overload with an error code makes a missing or unreadable path count as "no file"
    // instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

#ifdef VYR_PANELS_SOURCE_DATA_FILE
std::filesystem::path source_tree_panel_file() { return VYR_PANELS_SOURCE_DATA_FILE; }
#endif

// The installed file wins over the one in the source tree, which is tried just in builds that
// define its path. Normalising changes the path as text, without touching the disk, so that
// messages show it without "." or ".." detours where these can be resolved.
std::filesystem::path find_panel_file(const std::filesystem::path& data_folder) {
    const std::filesystem::path installed = (data_folder / PANEL_FILE_NAME).lexically_normal();
    if (is_file(installed)) return installed;
#ifdef VYR_PANELS_SOURCE_DATA_FILE
    std::filesystem::path fallback = source_tree_panel_file();
    if (is_file(fallback)) return fallback;
    throw vyri2c::FileError("The panel description is neither at " + installed.string() + " nor at " +
                            fallback.string());
#else
    throw vyri2c::FileError("The panel description is not at " + installed.string() +
                            ": the installation is incomplete; reinstall the package");
#endif
}

PanelDescription load_panel_description(const std::filesystem::path& file) {
    Value document = vyri2c::read_yaml_file(file);
    check_panel_document(document, file);
    PanelDescription panels;
    // This reference points into document and is used in the error message below, so document has
    // to stay alive and this entry unmoved until then.
    const std::string& chip = document.find("VYR_CLASS")->as_text();
    panels.VYR_CLASS = chip_class(chip);
    if (!panels.VYR_CLASS)
        throw vyri2c::FormatError(file.string() + ": VYR_CLASS: unknown chip class \"" + chip + "\"");
    const std::string& controller = document.find("VYR_CTRL")->as_text();
    panels.VYR_CTRL = controller_class(controller);
    if (!panels.VYR_CTRL)
        throw vyri2c::FormatError(file.string() + ": VYR_CTRL: unknown controller class \"" +
                                  controller + "\"");
    panels.write_read_top_frames = take(document, "write_read_top_frames");
    panels.write_read_frame_configs = take(document, "write_read_frame_configs");
    panels.monitoring_frame_configs = take(document, "monitoring_frame_configs");
    panels.various_info = take(document, "various_info");
    return panels;
}

}  // namespace vyr_panels
