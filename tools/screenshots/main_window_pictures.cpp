/*
 * Takes six pictures in one pass through the main window, where later steps rely on the state that
 * earlier ones left. The bus log is opened before the write tab is used, so that it holds the
 * write's traffic by the time its own picture is taken. Checks of the dialogs between the steps
 * also empty their list, so a box is reported against the step that opened it.
 */
#include <QAbstractItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <sstream>

#include "picture.hpp"
#include "pictures.hpp"
#include "vyr_controller/framework/bus_log_window.hpp"
#include "widget_actions.hpp"

namespace screenshots {

namespace {

constexpr const char* SETTINGS_FILE = "my-settings.yaml";

// The pages of a tab of the main notebook.
QTabWidget& pages_of(vyr_application::VYR58641_GUI& gui, int tab) {
    // findChild searches all levels below the tab and returns the first QTabWidget it meets.
    auto* pages = gui.notebook->widget(tab)->findChild<QTabWidget*>();
    vyri2c::require(pages != nullptr, "the tab has no pages to choose from");
    return *pages;
}

// The saved file with one setting changed, as an engineer edits it by hand.
void edit_setting(const std::filesystem::path& file, const std::string& key, const std::string& value) {
    std::ifstream in(file);
    vyri2c::require(in.good(), file.string() + " was not saved");
    std::ostringstream edited;
    // Only a key at the very start of a line matches: for VOVDIS, "VOVDIS: 3.0" becomes "VOVDIS:
    // 9.9", while an indented key is copied as it is. Without a match the file keeps its settings.
    for (std::string line; std::getline(in, line);)
        edited << (line.rfind(key + ":", 0) == 0 ? key + ": " + value : line) << '\n';
    in.close();
    // Opening for writing truncates the file, so the whole text has to be collected before this.
    std::ofstream(file) << edited.str();
}

void write_tab_pictures(WindowOnKit& window, Album& album) {
    auto& gui = *window.gui;
    QWidget& write_tab = *gui.notebook->widget(0);
    select_tab(pages_of(gui, 0), "Storage & Buck");
    choose(write_tab, "VOVCH", "4.200");
    choose(write_tab, "VCHRDY", "3.000");
    choose(write_tab, "BUCK_VLOAD", "1.8");
    window.dialogs->require_no_box("Changing the storage thresholds");
    click(write_tab, "WRITAB_WRITE");
    album.add("write-tab.png", window.dialogs->take_only_box("Success", "Writing the configuration").picture);

    // Queued before the click, because the file dialog is asked for while the click is still
    // running, and an empty queue fails there.
    window.dialogs->file_answers.push_back(SETTINGS_FILE);
    click(write_tab, "WRITAB_SAVE");
    window.dialogs->require_no_box("Saving the settings");
    edit_setting(SETTINGS_FILE, "VOVDIS", "9.9");
    window.dialogs->file_answers.push_back(SETTINGS_FILE);
    click(write_tab, "WRITAB_READ");
    album.add("file-refused.png", window.dialogs->take_only_box("Error", "Reading a file with VOVDIS 9.9").picture);
}

// The first reply that names the registers: the write's read-back, decoded in the pane below.
void select_register_reply(QTableView& table) {
    const auto& model = *table.model();
    // The decoded meaning is taken from the last column, wherever that is.
    const int meaning = model.columnCount() - 1;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 1).data().toString().contains("received") &&
            model.index(row, meaning).data().toString().contains("VOVDIS")) {
            // The click below goes to viewport coordinates, so the row must be scrolled into view
            // first; otherwise the point could lie outside the viewport.
            table.scrollTo(model.index(row, 0));
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(model.index(row, 2)).center());
            settle();
            return;
        }
    }
    // Reached only when no row matched, since a match returns from inside the loop.
    vyri2c::require(false, "the bus log shows no reply that names VOVDIS");
}

}  // namespace

void main_window_pictures(WindowOnKit& window, Album& album) {
    auto& gui = *window.gui;
    album.add("first-start.png", framed(gui));
    // Open from here on: the log follows the write, its read-back and the reads.
    click(gui, "BUS_LOG");
    // The lookup by name yields a plain QWidget; the cast holds only as long as BUS_LOG_WINDOW
    // names a BusLogWindow.
    auto& bus_log = static_cast<vyr_framework::BusLogWindow&>(part<QWidget>(gui, "BUS_LOG_WINDOW"));
    write_tab_pictures(window, album);

    select_tab(*gui.notebook, "Read Registers");
    click(gui, "READTAB_READ");
    window.dialogs->require_no_box("Reading the chip");
    album.add("read-tab.png", framed(gui));

    bus_log.take_entries();
    select_register_reply(part<QTableView>(bus_log, "BUS_LOG_TABLE"));
    album.add("bus-log.png", framed(bus_log));
    bus_log.close();

    select_tab(*gui.notebook, "Raw Registers Read");
    click(gui, "READRAWTAB_READ");
    window.dialogs->require_no_box("Reading the raw registers");
    album.add("raw-tab.png", framed(gui));
}

}  // namespace screenshots
