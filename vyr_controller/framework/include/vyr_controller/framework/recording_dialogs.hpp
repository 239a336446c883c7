// The dialogs seam for tests: records every box and request, answers file dialogs from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "vyr_controller/framework/dialogs.hpp"

namespace vyr_framework {

class RecordingDialogs final : public Dialogs {
public:
    struct Message {
        std::string kind;  // "info", "error" or "question"
        std::string title;
        std::string text;
        friend bool operator==(const Message&, const Message&) = default;
    };
    struct FileRequest {
        std::string kind;  // "open" or "save"
        std::filesystem::path initial_folder;
        std::string default_extension;
        FileFilter filter;
    };

    void show_info(const std::string& title, const std::string& text) override;
    void show_error(const std::string& title, const std::string& text) override;
    // Recorded as a message; answered from question_answers.
    bool ask_question(const std::string& title, const std::string& text) override;
    std::optional<std::filesystem::path> ask_open_file(const FileFilter& filter) override;
    std::optional<std::filesystem::path> ask_save_file(const std::filesystem::path& initial_folder,
                                                       const std::string& default_extension,
                                                       const FileFilter& filter) override;
    void set_clipboard(const std::string& text) override { clipboard = text; }

    std::vector<Message> messages;
    std::vector<FileRequest> file_requests;
    std::string clipboard;
    // Answers of the file dialogs in order; a dialog without a scripted answer is cancelled.
    std::deque<std::optional<std::filesystem::path>> file_answers;
    // Answers of the questions in order; a question without a scripted answer is answered no.
    std::deque<bool> question_answers;
    // Called with each box as it is shown, e.g. to report it from a child process.
    std::function<void(const Message&)> on_message;

private:
    void record(Message message);
    std::optional<std::filesystem::path> answer(FileRequest request);
};

}  // namespace vyr_framework
