/*
 * Answers dialog calls without showing any window. Each call is stored as a message or a file
 * request, and questions and file choices take their answers from queues filled beforehand, oldest
 * first. Messages also go to the optional on_message hook, after they are stored; file requests do
 * not.
 */
#include "vyr_controller/framework/recording_dialogs.hpp"

namespace vyr_framework {

void RecordingDialogs::show_info(const std::string& title, const std::string& text) {
    record({"info", title, text});
}

void RecordingDialogs::show_error(const std::string& title, const std::string& text) {
    record({"error", title, text});
}

bool RecordingDialogs::ask_question(const std::string& title, const std::string& text) {
    record({"question", title, text});
    // The question is recorded either way; with no answer queued it counts as declined.
    if (question_answers.empty()) return false;
    const bool yes = question_answers.front();
    question_answers.pop_front();
    return yes;
}

std::optional<std::filesystem::path> RecordingDialogs::ask_open_file(const FileFilter& filter) {
    return answer({"open", {}, {}, filter});
}

std::optional<std::filesystem::path> RecordingDialogs::ask_save_file(
    const std::filesystem::path& initial_folder, const std::string& default_extension,
    const FileFilter& filter) {
    return answer({"save", initial_folder, default_extension, filter});
}

void RecordingDialogs::record(Message message) {
    messages.push_back(message);
    if (on_message) on_message(messages.back());
}

std::optional<std::filesystem::path> RecordingDialogs::answer(FileRequest request) {
    file_requests.push_back(std::move(request));
    // An empty queue gives no path, while the request stays recorded.
    if (file_answers.empty()) return std::nullopt;
    auto path = file_answers.front();
    file_answers.pop_front();
    return path;
}

}  // namespace vyr_framework
