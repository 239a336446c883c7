/*
 * Finds a resource by trying the data folder reached from the program's own folder, then the
 * source folder in builds that define one. If neither holds it, the path is resolved against the
 * current directory and may name nothing.
 */
#include "vyr_controller/framework/resource_path.hpp"

#include <QCoreApplication>
#include <vector>

#include "vyr_panels/panel_description.hpp"

namespace vyr_framework {

std::filesystem::path resource_path(const std::filesystem::path& relative_path) {
    std::vector<std::filesystem::path> bases;
    // applicationDirPath needs an application object, so without one this base is left out.
    if (QCoreApplication::instance() != nullptr) {
        const std::filesystem::path program_folder =
            QCoreApplication::applicationDirPath().toStdString();
        bases.push_back(program_folder / vyr_panels::DATA_FOLDER_FROM_PROGRAM);
    }
#ifdef VYR_RESOURCE_SOURCE_DIR
    bases.emplace_back(VYR_RESOURCE_SOURCE_DIR);
#endif
    for (const auto& base : bases) {
        std::error_code error;
        if (std::filesystem::exists(base / relative_path, error)) {
            return std::filesystem::weakly_canonical(base / relative_path, error);
        }
    }
    return std::filesystem::absolute(relative_path);
}

}  // namespace vyr_framework
