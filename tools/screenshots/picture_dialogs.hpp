// The dialogs seam of the pictures: Qt's own boxes, each taken as a picture over its window while
// it is shown and then answered as a user would (no to a question); file dialogs answered from a script.
#pragma once

#include <QImage>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vyr_controller/framework/dialogs.hpp"
#include "vyr_controller/framework/qt_dialogs.hpp"

class QWidget;

namespace screenshots {

class PictureDialogs final : public vyr_framework::Dialogs {
public:
    struct Box {
        std::string title;
        std::string text;
        // The box over its window as they were while it was shown.
        QImage picture;
    };

    // The window the boxes belong to, once it is built: they are centred on it.
    void set_parent(QWidget* parent);

    void show_info(const std::string& title, const std::string& text) override;
    void show_error(const std::string& title, const std::string& text) override;
    // Answered no.
    bool ask_question(const std::string& title, const std::string& text) override;
    // The next scripted answer; AssertionError when none is left, since a real file dialog would
    // wait for a user who is not there.
    std::optional<std::filesystem::path> ask_open_file(const vyr_framework::FileFilter& filter) override;
    std::optional<std::filesystem::path> ask_save_file(const std::filesystem::path& initial_folder,
                                                       const std::string& default_extension,
                                                       const vyr_framework::FileFilter& filter) override;
    void set_clipboard(const std::string&) override {}

    // The one box that the action shown as `what` opened, with that title; AssertionError naming
    // what came instead. Clears the boxes.
    Box take_only_box(const std::string& title, const std::string& what);
    // AssertionError with the text of any box shown since the last check, naming the action.
    void require_no_box(const std::string& what);

    std::deque<std::filesystem::path> file_answers;

private:
    // Takes the picture of the box that show opens, then answers it.
    template <class Show>
    auto shown(Show show);
    void take_box();
    std::filesystem::path next_file_answer();

    QWidget* parent_ = nullptr;
    std::unique_ptr<vyr_framework::QtDialogs> qt_;
    std::vector<Box> boxes_;
};

}  // namespace screenshots
