/*
 * Shows message boxes and file choosers and fills the clipboard through Qt, converting between
 * std::string and QString at this boundary. The boxes and choosers are modal, so a call returns
 * once the user has answered. In both file choosers a cancelled dialog reaches the caller as
 * nullopt.
 */
#include "vyr_controller/framework/qt_dialogs.hpp"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace vyr_framework {

namespace {

QString filter_text(const FileFilter& filter) {
    // Qt takes the pattern from the parentheses, as in "Text (*.txt)".
    return QString::fromStdString(filter.description + " (" + filter.pattern + ")");
}

std::optional<std::filesystem::path> chosen(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

}  // namespace

void QtDialogs::show_info(const std::string& title, const std::string& text) {
    QMessageBox::information(parent_, QString::fromStdString(title), QString::fromStdString(text));
}

void QtDialogs::show_error(const std::string& title, const std::string& text) {
    QMessageBox::critical(parent_, QString::fromStdString(title), QString::fromStdString(text));
}

bool QtDialogs::ask_question(const std::string& title, const std::string& text) {
    // No is the default button, so a hasty Enter does not agree, and only an explicit Yes returns
    // true.
    return QMessageBox::question(parent_, QString::fromStdString(title), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtDialogs::ask_open_file(const FileFilter& filter) {
    return chosen(QFileDialog::getOpenFileName(parent_, {}, {}, filter_text(filter)));
}

std::optional<std::filesystem::path> QtDialogs::ask_save_file(
    const std::filesystem::path& initial_folder, const std::string& default_extension,
    const FileFilter& filter) {
    // A dialog object is needed because QFileDialog::getSaveFileName takes no default suffix. Qt
    // adds that suffix to a name typed without one.
    QFileDialog dialog(parent_, {}, QString::fromStdString(initial_folder.string()),
                       filter_text(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString suffix = QString::fromStdString(default_extension);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().front());
}

void QtDialogs::set_clipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace vyr_framework
