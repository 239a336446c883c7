// Message boxes, file dialogs and the clipboard, behind one seam so tests can script them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vyr_framework {

struct FileFilter {
    std::string description;  // "YAML files"
    std::string pattern;      // "*.yaml"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal boxes; an empty title is allowed.
    virtual void show_info(const std::string& title, const std::string& text) = 0;
    virtual void show_error(const std::string& title, const std::string& text) = 0;
    // A yes/no question: true for yes.
    virtual bool ask_question(const std::string& title, const std::string& text) = 0;
    // The chosen file, or nothing when the user cancels.
    virtual std::optional<std::filesystem::path> ask_open_file(const FileFilter& filter) = 0;
    virtual std::optional<std::filesystem::path> ask_save_file(
        const std::filesystem::path& initial_folder, const std::string& default_extension,
        const FileFilter& filter) = 0;
    virtual void set_clipboard(const std::string& text) = 0;
};

}  // namespace vyr_framework
