/*
 * Shows real message boxes without a user at hand. Showing a box blocks in its own event loop, so
 * a timer is set first; it fires inside that loop, takes the picture and answers the box, which
 * lets the blocked call return. The boxes gather in a list that the two checking methods empty,
 * while file dialogs are never opened and draw on a queue of scripted answers. The parent must be
 * set before the first box.
 */
#include "picture_dialogs.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "picture.hpp"
#include "vyri2c/core/errors.hpp"

namespace screenshots {

void PictureDialogs::set_parent(QWidget* parent) {
    parent_ = parent;
    qt_ = std::make_unique<vyr_framework::QtDialogs>(parent);
}

template <class Show>
auto PictureDialogs::shown(Show show) {
    vyri2c::require(qt_ != nullptr, "a box was shown before its window was built");
    // This must come before show(), which does not return until the box is answered.
    QTimer::singleShot(0, [this] { take_box(); });
    return show();
}

void PictureDialogs::take_box() {
    // The box's own event loop runs this; until the box is on screen, it looks again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        QTimer::singleShot(0, [this] { take_box(); });
        return;
    }
    // The picture is taken before the answer, because answering closes the box.
    boxes_.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                      with_box(framed(*parent_), framed(*box))});
    // A question is answered no; any other box has its OK.
    QAbstractButton* answer = box->button(QMessageBox::No);
    if (answer == nullptr) answer = box->button(QMessageBox::Ok);
    if (answer != nullptr) {
        answer->click();
    } else {
        // A box with neither button still has to close, or the blocked call would never return.
        box->reject();
    }
}

void PictureDialogs::show_info(const std::string& title, const std::string& text) {
    shown([&] { qt_->show_info(title, text); });
}

void PictureDialogs::show_error(const std::string& title, const std::string& text) {
    shown([&] { qt_->show_error(title, text); });
}

bool PictureDialogs::ask_question(const std::string& title, const std::string& text) {
    return shown([&] { return qt_->ask_question(title, text); });
}

// A file is always returned, never an empty optional, so a cancelled dialog cannot be scripted.
std::optional<std::filesystem::path> PictureDialogs::ask_open_file(const vyr_framework::FileFilter&) {
    return next_file_answer();
}

std::optional<std::filesystem::path> PictureDialogs::ask_save_file(const std::filesystem::path&, const std::string&,
                                                                   const vyr_framework::FileFilter&) {
    return next_file_answer();
}

PictureDialogs::Box PictureDialogs::take_only_box(const std::string& title, const std::string& what) {
    // The list is emptied before the check, so even a failure leaves no boxes behind for the next
    // step.
    auto boxes = std::exchange(boxes_, {});
    vyri2c::require(boxes.size() == 1 && boxes.front().title == title,
                    what + " showed " + std::to_string(boxes.size()) + " boxes instead of one \"" + title + "\" box" +
                        (boxes.empty() ? std::string() : ": " + boxes.front().title + ": " + boxes.front().text));
    return std::move(boxes.front());
}

void PictureDialogs::require_no_box(const std::string& what) {
    auto boxes = std::exchange(boxes_, {});
    // The message is built even when the check passes, so front() must not be touched on an empty
    // list.
    vyri2c::require(boxes.empty(), boxes.empty() ? std::string()
                                                 : what + " showed a box: " + boxes.front().title + ": " +
                                                       boxes.front().text);
}

std::filesystem::path PictureDialogs::next_file_answer() {
    vyri2c::require(!file_answers.empty(), "a file dialog was opened that the pictures do not expect");
    // Each dialog uses up one answer, in the order they were queued.
    auto answer = std::move(file_answers.front());
    file_answers.pop_front();
    return answer;
}

}  // namespace screenshots
