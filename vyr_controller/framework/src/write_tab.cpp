// The write tab: the writable settings, their buttons and the configuration-file flows.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <utility>

#include "vyr_controller/framework/busy_pointer.hpp"
#include "vyr_controller/framework/button_column.hpp"
#include "vyr_controller/framework/config_frame.hpp"
#include "vyr_controller/framework/tab_pages.hpp"
#include "config_file_texts.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/choice_refusal.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/reset_value.hpp"
#include "vyr_panels/setting_differences.hpp"
#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/config/read_back_check.hpp"
#include "vyri2c/core/native_path.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyr_framework {

namespace {

using vyri2c::Value;

// Ties the tab's flows together: settings_to_registers and write_button_callback first save the
// shown settings under this name, then read them back from get_config_folder() and encode
// registers from what they read. write_tab_init loads the same file at start-up, so the last saved
// settings come back.
constexpr const char* CONFIG_FILE = "config.yaml";
const FileFilter TEXT_FILES{"Text files", "*.txt"};

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The separator depends on text still being empty, so no comma leads or trails: {0, 10, 255} gives
// "0x00, 0x0A, 0xFF", and an empty list gives an empty string.
std::string hex_list(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += fmt::format("{}0x{:02X}", text.empty() ? "" : ", ", v);
    return text;
}

}  // namespace

// Builds in a fixed order: frames, buttons and labels, first values, then the controls list and
// the callbacks that work on it. The frames must exist before the values are loaded or reset,
// since both parameter lists come from config_frames_write.
void VyrI2cGui::write_tab_init(Value& top_frames, const vyri2c::List& frame_configs, const std::string& src_note) {
    auto* main_frame = tab_main_frame(notebook, CONSTANTS);
    const auto pages = build_pages(*main_frame, top_frames);

    // Taken by value because the loop erases parameters from the frame and then moves it into its
    // ConfigFrame, while frame_configs is const.
    for (Value frame : frame_configs) {
        auto& params = frame.as_map();
        for (auto& entry : params) {
            if (entry.key.str() != "params") continue;
            // Keeps only parameters whose "read-write" text contains a 'w': "rw" and "w" stay,
            // while "r" or a missing key is dropped. Only the nested map shrinks, so the loop over
            // params stays valid.
            std::erase_if(entry.value.as_map(), [](const vyri2c::MapEntry& param) {
                const Value* rw = param.value.find("read-write");
                return !rw || rw->str().find('w') == std::string::npos;
            });
        }
        // Looked up in its own statement because the next one moves frame away; a lookup after
        // that would read a moved-from value.
        QWidget* page = page_of(pages, frame);
        config_frames_write.push_back(
            std::make_unique<ConfigFrame>(page, std::move(frame), CONSTANTS.CFG_FRAME_PADX, CONSTANTS.CFG_FRAME_PADY));
    }

    auto& column = button_column(*main_frame, 1, logo_image);
    QWidget* buttons = column.parentWidget();
    const std::pair<std::string, std::pair<std::string, void (VyrI2cGui::*)()>> rows[] = {
        {"Write Configuration to the " + CONSTANTS.VYR_DISPLAY_NAME, {"WRITAB_WRITE", &VyrI2cGui::write_button_callback}},
        {"Reset GUI values", {"WRITAB_RESET", &VyrI2cGui::reset_configuration}},
        {"Save to yaml file", {"WRITAB_SAVE", &VyrI2cGui::save_to_file}},
        {"Read yaml file", {"WRITAB_READ", &VyrI2cGui::read_file}},
        {"Copy register values to clipboard", {"WRITAB_REGCOPY", &VyrI2cGui::registers_to_clipboard}},
        {"Export register values to file", {"WRITAB_REGFILE", &VyrI2cGui::registers_to_file}},
        {"Read IC silicon version", {"WRITAB_READ_CHIP_VER", &VyrI2cGui::read_silicon_version}},
    };
    int row = 1;
    for (const auto& [text, action] : rows) {
        auto* button = add_button(column, row++, text, action.first, CONSTANTS.BUTTON_WIDTH);
        // The member pointer is copied into the lambda because rows is a local array, gone by the
        // time a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, command = action.second] { (this->*command)(); });
        bind_right_clic_event(button, action.first);
    }
    // Created before the first load below, so that reset_configuration finds a label to write to.
    loaded_yaml_label = new QLabel(buttons);
    // A fixed width lets the wrapped text take the height it needs.
    loaded_yaml_label->setWordWrap(true);
    loaded_yaml_label->setFixedWidth(240);
    bind_right_clic_event(loaded_yaml_label, "WRITAB_LOADED_YAML");
    column.addWidget(loaded_yaml_label, row++, 0, 1, 2, Qt::AlignLeft);
    warning_info = new QLabel(qt(src_note), buttons);
    warning_info->setWordWrap(true);
    warning_info->setFixedWidth(240);
    warning_info->setContentsMargins(0, 10, 0, 10);
    column.addWidget(warning_info, row++, 0, 1, 2, Qt::AlignLeft);
    // The spare height goes to the row after the last widget: seven buttons take rows 1 to 7, the
    // two labels 8 and 9, and row 10 stretches, which keeps the column packed at the top.
    column.setRowStretch(row, 1);

    const auto saved = get_config_folder() / CONFIG_FILE;
    try {
        if (!std::filesystem::exists(saved)) {
            std::cout << "No \"config.yaml\" file found, loading default GUI configuration." << std::endl;
            reset_configuration();
        } else {
            load_configuration(saved);
        }
    } catch (const vyri2c::VyrError&) {
        std::cout << "Invalid \"config.yaml\" file, loading default GUI configuration." << std::endl;
        reset_configuration();
    }

    // Must be filled before connect_write_entries, which walks this list to hook up each text
    // entry; entries_ready walks it again before every save.
    controls_list_write = cfg_to_controls_list(config_frames_write);
    connect_write_entries();
    bind_right_clic_to_controls_list(controls_list_write);
    // Raised only once the initial values are in place. The forced pass below comes after both the
    // flag and the callback are set.
    enable_callbacks_write = true;
    set_callbacks([this](const std::string& id, const std::string& index, const std::string& mode) {
        write_variable_callback(id, index, mode);
    });
    write_variable_callback_force_all();
    notebook->addTab(main_frame, "Write Registers");
}

// Puts every parameter except the "TX" ones back to the value reset_value gives for it.
// reset_sto_elmt_cfg is true for the whole loop and false again after it, so it brackets every set
// made here.
void VyrI2cGui::reset_configuration() {
    reset_sto_elmt_cfg = true;
    const auto& registers = CONSTANTS.VYR_I2C->REG();
    for (const auto& frame : config_frames_write) {
        for (const auto& param : frame->cfg.params) {
            const Value value = vyr_panels::reset_value(frame->cfg_dict, param->yaml_id, registers, COMBOBOX_TO_YAML);
            if (param->type == "CK") {
                param->bool_variable().set(value.as_bool());
            } else if (param->type != "TX") {
                param->text_variable().set(text_form(value));
            }
        }
    }
    // The values no longer come from a file, so the label says "None". The null check covers a
    // call made before write_tab_init has created the label.
    if (loaded_yaml_label) loaded_yaml_label->setText(qt(std::string(LOADED_PREFIX) + "None"));
    reset_sto_elmt_cfg = false;
}

// Returns the text as the list spells it, after nb_format has been applied if the parameter has
// one, or nothing when no choice matches. An empty list matches nothing.
std::optional<std::string> VyrI2cGui::shown_choice(const ConfigFrameParam& ctrl, const std::string& text) {
    std::string t = text;
    if (ctrl.nb_format) t = vyr_panels::choice_text(t, Value::map({{"nb_format", *ctrl.nb_format}}));
    const auto& choices = ctrl.values.as_list();
    // Compares texts, not numbers: without an nb_format, "1.0" is refused when the list holds "1".
    if (std::none_of(choices.begin(), choices.end(), [&t](const Value& c) { return c.str() == t; }))
        return std::nullopt;
    return t;
}

// On a match the variable takes the list's spelling. On a refusal all the settings are reset, not
// just this one, so a caller that gets false must not go on with values it read earlier.
bool VyrI2cGui::check_combobox_float_values(ConfigFrameParam& ctrl) {
    const std::string text = ctrl.text_variable().get();
    if (const auto shown = shown_choice(ctrl, text)) {
        ctrl.text_variable().set(*shown);
        return true;
    }
    const auto number = vyr_panels::number_from_text(text);
    // Names the refused entry as a number when it parses as one, else as the raw text.
    dialogs_->show_error("Error", vyr_panels::refused_choice_message(ctrl.yaml_id, number.value_or(Value(text)),
                                                                     ctrl.values.as_list(), ctrl.name) +
                                      "\n\nReset parameters.");
    reset_configuration();
    std::cout << "formatted value: " << text << std::endl;
    return false;
}

// Changes no setting itself; false tells the caller that the value was refused and the user
// informed.
bool VyrI2cGui::check_checkbox_boolean_values(ConfigFrameParam& ctrl, const Value& yaml_value) {
    if (checkbox_takes(ctrl, yaml_value)) return true;
    dialogs_->show_error("Error", vyr_panels::refused_choice_message(ctrl.yaml_id, yaml_value, ctrl.values.as_list(),
                                                                     ctrl.name) +
                                      "\n\nReset parameters.");
    return false;
}

// Turns a VyrError into a dialog and false, so callers only have to stop and need no message of
// their own.
bool VyrI2cGui::save_settings(const std::filesystem::path& file, bool autosave) {
    try {
        print_config_to_file(file, autosave);
        return true;
    } catch (const vyri2c::VyrError& e) {
        // The file keeps what it held: nothing is written before every value is encoded.
        dialogs_->show_error("Error", vyri2c::describe(e));
        return false;
    }
}

// Encodes the registers from the file just saved, with a controller that has no bridge, so no
// device is needed. Callers simply return when they get nothing.
std::optional<std::vector<int>> VyrI2cGui::settings_to_registers() {
    // The order matters: entries_ready moves the shown texts into the variables and stops on an
    // empty one, and only then may they be saved.
    if (!entries_ready() || !save_settings(CONFIG_FILE, true)) return std::nullopt;
    try {
        auto controller = VYR_controller(nullptr);
        controller->apply_yaml_config(controller->read_yaml(get_config_folder() / CONFIG_FILE));
        return controller->cfg.register_values_to_list();
    } catch (const vyri2c::VyrError& e) {
        dialogs_->show_error("Error", vyri2c::describe(e));
        return std::nullopt;
    }
}

void VyrI2cGui::write_button_callback() {
    // Checked first, so that without a port config.yaml is left untouched.
    if (comp_port_var.get().empty()) {
        dialogs_->show_error("Error", "Please select a COM port.");
        return;
    }
    if (!entries_ready() || !save_settings(CONFIG_FILE, true)) return;
    try {
        // Optional so that it can end before the success dialog opens. When something throws,
        // unwinding destroys it before a handler shows its own dialog.
        std::optional<BusyPointer> busy(std::in_place);
        auto bridge = open_bridge();
        // Declared after bridge, whose raw pointer it is given, so it is destroyed first.
        auto controller = VYR_controller(bridge.get());
        const Value config = controller->read_yaml(get_config_folder() / CONFIG_FILE);
        controller->apply_yaml_config(config);
        vyri2c::List frames;
        for (const auto& frame : config_frames_write) frames.push_back(frame->cfg_dict);
        // The lambda holds frames by reference, so frames must outlive this call. Its frame
        // descriptions serve to word the differences found on read-back.
        controller->i2c_write_checked_config(config, [&frames](const vyri2c::ReadBack& read_back, const Value& c) {
            return vyr_panels::describe_read_back(Value(frames), read_back, c);
        });
        busy.reset();
        dialogs_->show_info("Success", "Registers written successfully.");
    } catch (const vyri2c::ReadBackError& e) {
        std::string text = "The registers read back differ from those written:\n";
        for (const auto& line : e.lines()) text += "\n" + line;
        dialogs_->show_error("Error", text);
    } catch (const vyri2c::BridgeError& e) {
        std::cerr << e.what() << std::endl;
        show_connection_error(e);
    } catch (const vyri2c::VyrError& e) {
        // The general handler stands last because C++ takes the first one that matches; read-back
        // and connection errors keep their own messages above.
        dialogs_->show_error("Error", vyri2c::describe(e));
    }
}

void VyrI2cGui::save_to_file() {
    if (!entries_ready()) return;
    const auto chosen = dialogs_->ask_save_file(std::filesystem::current_path(), ".yaml", YAML_FILES);
    if (!chosen) return;
    auto path = *chosen;
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // The test is case-sensitive and appends rather than replaces: "run.yaml" stays, "run" becomes
    // "run.yaml" and "run.yml" becomes "run.yml.yaml".
    if (dot == std::string::npos || name.substr(dot + 1) != "yaml") path += ".yaml";
    save_settings(path, false);
}

void VyrI2cGui::registers_to_clipboard() {
    const auto values = settings_to_registers();
    if (!values) return;
    dialogs_->set_clipboard(hex_list(*values));
    // A second controller without a bridge, used only for the names and addresses at both ends of
    // the map; front() and back() need a list that is not empty.
    const auto registers = VYR_controller(nullptr)->cfg.get_register_list();
    dialogs_->show_info(
        "", fmt::format("Register values generated from the interface settings have been copied to the clipboard.\n\n"
                        "The whole register map is represented from {} (0x{:02X}) to {} (0x{:02X}). Read-only "
                        "register values are set to 0x00.\n",
                        registers.front().name, registers.front().address, registers.back().name,
                        registers.back().address));
}

void VyrI2cGui::registers_to_file() {
    // Encoded before the file is asked for, so refused settings show up first. Cancelling the file
    // dialog writes no export, but config.yaml has already been saved by then.
    const auto values = settings_to_registers();
    if (!values) return;
    const auto file = dialogs_->ask_save_file(std::filesystem::current_path(), ".txt", TEXT_FILES);
    if (!file) return;
    try {
        vyri2c::replace_file_content(*file, "All registers, including the read-only registers, are represented. "
                                            "Read-only register values are set to 0x00.\n" +
                                                hex_list(*values) + "\n");
    } catch (const vyri2c::FileError& e) {
        dialogs_->show_error("Error", e.what());
    }
}

}  // namespace vyr_framework
