// The dialogs seam shown with Qt's message boxes, file dialogs and clipboard.
#pragma once

#include "vyr_controller/framework/dialogs.hpp"

class QWidget;

namespace vyr_framework {

class QtDialogs final : public Dialogs {
public:
    // Boxes and dialogs are owned by and centred on the parent.
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    void show_info(const std::string& title, const std::string& text) override;
    void show_error(const std::string& title, const std::string& text) override;
    bool ask_question(const std::string& title, const std::string& text) override;
    std::optional<std::filesystem::path> ask_open_file(const FileFilter& filter) override;
    std::optional<std::filesystem::path> ask_save_file(const std::filesystem::path& initial_folder,
                                                       const std::string& default_extension,
                                                       const FileFilter& filter) override;
    void set_clipboard(const std::string& text) override;

private:
    QWidget* parent_;
};

}  // namespace vyr_framework
