// The read tab: the chip's registers, or the write tab's settings, decoded into read-only fields.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>

#include <utility>

#include "vyr_controller/framework/button_column.hpp"
#include "vyr_controller/framework/tab_pages.hpp"
#include "vyr_controller/framework/value_field.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/nb_format.hpp"
#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/chips/vyr072x.hpp"
#include "vyri2c/chips/vyr58640x.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

// Replaces the text of the TX fields when a read has failed.
constexpr const char* NO_VALUE = "No Value.";
// The simulated read shows the read-only registers after the image as zeros.
constexpr int SIMULATED_READ_ONLY_BYTES = 19;
// Where the shown values come from.
constexpr const char* NOT_READ_YET = "Not read yet";
constexpr const char* SIMULATED_SOURCE = "Simulated from the Write tab's settings (no chip)";

QString clock_time(const QTime& time) { return time.toString("HH:mm:ss"); }

// Every parameter shows a value; only the thermistor entries stay editable.
vyri2c::Value read_only_copy(const vyri2c::Value& frame_config) {
    // Works on a copy, so the description passed in keeps its own types.
    vyri2c::Value copy = frame_config;
    for (auto& entry : copy.as_map()) {
        if (entry.key != vyri2c::Value("params")) continue;
        for (auto& [id, param] : entry.value.as_map()) {
            for (auto& field : param.as_map()) {
                // CK stays a check box, which read_tab_init disables later, and EN stays an entry;
                // another type becomes TX, a label.
                if (field.key == vyri2c::Value("type") && field.value != vyri2c::Value("CK") &&
                    field.value != vyri2c::Value("EN")) {
                    field.value = "TX";
                }
            }
        }
    }
    return copy;
}

}  // namespace

// The order matters: the pages must exist before the frames are placed on them, and the frames
// before the list of their controls, which the setup for each type then walks.
void VyrI2cGui::read_tab_init(vyri2c::Value& top_frames, const vyri2c::List& frame_configs) {
    auto* main_frame = tab_main_frame(notebook, CONSTANTS);
    // The line that says where the values come from sits above the pages.
    auto* fields_column = new QWidget(main_frame);
    auto* fields_grid = new QGridLayout(fields_column);
    fields_grid->setContentsMargins(0, 0, 0, 0);
    // Relies on tab_main_frame having given the frame a grid layout; the cast is not checked at
    // run time.
    static_cast<QGridLayout*>(main_frame->layout())->addWidget(fields_column, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    read_source_label = new QLabel(NOT_READ_YET, fields_column);
    read_source_label->setObjectName("READTAB_SOURCE");
    fields_grid->addWidget(read_source_label, 0, 0);
    const auto pages = build_pages(*fields_column, top_frames, 1);
    for (const auto& frame_config : frame_configs) {
        vyri2c::Value copy = read_only_copy(frame_config);
        // The page is looked up before copy is moved into the frame below.
        QWidget* page = page_of(pages, copy);
        config_frames_read.push_back(
            std::make_unique<ConfigFrame>(page, std::move(copy), CONSTANTS.CFG_FRAME_PADX, CONSTANTS.CFG_FRAME_PADY));
    }
    // The list points to parameters owned by config_frames_read, so it must be rebuilt if those
    // frames are replaced.
    controls_list_read = cfg_to_controls_list(config_frames_read);
    bind_right_clic_to_controls_list(controls_list_read);
    for (auto* control : controls_list_read) {
        if (control->type == "CK") control->control->setEnabled(false);
        if (control->type == "TX") make_value_field(*static_cast<QLabel*>(control->control));
        if (control->type == "EN") {
            // These entries feed the decoding of other fields, so a change in one is passed on to
            // temperature_read_callback.
            control->variable->trace_add(
                [this](const std::string& variable_id, const std::string& index, const std::string& mode) {
                    temperature_read_callback(variable_id, index, mode);
                });
        }
    }

    auto& column = button_column(*main_frame, 1, logo_image);
    auto* read = add_button(column, 1, "Read Configuration from the " + CONSTANTS.VYR_DISPLAY_NAME, "READTAB_READ",
                            CONSTANTS.BUTTON_WIDTH);
    connect(read, &QPushButton::clicked, this, [this] { read_display_registers(); });
    bind_right_clic_event(read, "READTAB_READ");
    auto* simulate = add_button(column, 2, "Simulate reading (settings from Write tab)", "READTAB_SIMULATE",
                                CONSTANTS.BUTTON_WIDTH);
    connect(simulate, &QPushButton::clicked, this, [this] { simulate_read(); });
    column.setRowStretch(3, 1);

    notebook->addTab(main_frame, "Read Registers");
}

// The stored result has two levels: last_read_reg_values is filled once a read was tried, and the
// optional inside it is empty when that read failed.
void VyrI2cGui::read_all_registers() {
    const auto count = static_cast<int>(CONSTANTS.VYR_I2C->REG().get_register_count());
    last_read_reg_values.emplace(read_registers_and_check_i2c(0, count));
}

// Given regs are decoded as they are; without them the chip is read first. Either way the
// thermistor entries are checked, then the bytes are stored in last_read_reg_values, and then the
// fields are decoded from them.
void VyrI2cGui::read_display_registers(std::optional<std::vector<int>> regs) {
    // The thermistor decoders need numbers; a typo must not leave half the fields decoded.
    std::map<std::string, vyri2c::Value> entry_numbers;
    for (const auto* control : controls_list_read) {
        if (control->type == "EN" || !control->register_decoder_entries.is_list()) continue;
        for (const auto& id : control->register_decoder_entries.as_list()) {
            const auto* entry = controls_list_read.get_control_from_yaml_id(id.str());
            // An id without a control is a mistake in the configuration, not in what the user
            // typed, so it throws instead of opening a box.
            if (entry == nullptr) throw vyri2c::KeyError(id.str());
            const std::string& text = entry->text_variable().get();
            const auto number = vyr_panels::number_from_text(text);
            if (!number) {
                dialogs().show_error("Error", id.str() + ": \"" + text + "\" is not a number.");
                // Leaves before the chip is read, so the stored bytes and the shown fields stay as
                // they were.
                return;
            }
            // Several fields may name the same entry; its number is then simply stored again.
            entry_numbers.insert_or_assign(id.str(), *number);
        }
    }

    if (regs) {
        // The source line is not touched on this path: a caller that supplies the bytes, such as
        // simulate_read, sets it itself.
        last_read_reg_values.emplace(std::move(regs));
    } else {
        read_all_registers();
        // A failed read clears the fields: the time of an earlier read no longer describes them.
        const QString at = clock_time(environment_.time_of_day());
        read_source_label->setText(*last_read_reg_values ? "Read from the chip at " + at
                                                         : "Reading the chip failed at " + at + ": no values shown");
    }
    const auto& bytes = *last_read_reg_values;
    if (!bytes) {
        // EN entries keep their text, since it is the user's input and not a decoded value.
        for (auto* control : controls_list_read) {
            if (control->type == "CK") control->bool_variable().set(false);
            if (control->type == "TX") control->text_variable().set(NO_VALUE);
        }
        return;
    }

    // at() throws for an id that was not collected, so the checking loop above must cover the
    // decoder entries of each field decoded below.
    const auto entry_number = [&](const std::string& id) { return entry_numbers.at(id); };
    for (const auto& frame : config_frames_read) {
        for (const auto& control : frame->cfg.params) {
            if (control->type == "EN") continue;
            const vyr_panels::PanelParam param{&frame->cfg_dict, control->yaml_id,
                                               frame->cfg_dict.find("params")->find(control->yaml_id)};
            vyri2c::Value result = vyr_panels::decode_param(param, *bytes, entry_number);
            if (control->type == "CK") {
                control->bool_variable().set(result.as_number() != 0);
                continue;
            }
            // For a field with an integer register address, a result that equals a file value of
            // YAML_TO_COMBOBOX is replaced by the text paired with it. The comparison is made on
            // the text form of both.
            if (control->register_address.is_int()) {
                for (const auto& [file_value, shown] : YAML_TO_COMBOBOX) {
                    if (file_value.str() == result.str()) {
                        result = shown;
                        // result now holds the shown text; going on would compare that with the
                        // remaining file values.
                        break;
                    }
                }
            }
            control->text_variable().set(vyr_panels::displayed_text(result, control->nb_format));
        }
    }
}

// Runs the settings through the same decoding as a real read, without using the chip: the register
// image is built, extended and handed to read_display_registers.
void VyrI2cGui::simulate_read() {
    // A setting that cannot be written out is told in the box the write button gives.
    auto regs = settings_to_registers();
    if (!regs) return;
    // The zeros go behind the settings, so a decoder that looks at a read-only register finds a
    // byte there.
    regs->insert(regs->end(), SIMULATED_READ_ONLY_BYTES, 0);
    // The decoded settings must not run the write tab's interlocks.
    enable_callbacks_write = false;
    // The guard runs on every way out, exceptions included; otherwise the callbacks would stay
    // off. It sets true and does not restore an earlier value.
    const auto restore = qScopeGuard([this] { enable_callbacks_write = true; });
    read_display_registers(std::move(*regs));
    read_source_label->setText(SIMULATED_SOURCE);
}

void VyrI2cGui::read_silicon_version() {
    const auto* chip = CONSTANTS.VYR_I2C;
    // The _VYR58640x test comes first: that family derives from _VYR072x.
    const bool major_minor = dynamic_cast<const vyri2c::VYR58640x*>(chip) != nullptr;
    // Checked before the read, so a chip of neither family is refused without any register access.
    vyri2c::require(major_minor || dynamic_cast<const vyri2c::VYR072x*>(chip) != nullptr,
                    chip->NAME_STR() + " belongs to no chip family with a silicon version");
    const auto version = read_registers_and_check_i2c(chip->REG()["VERSION"].address, 1);
    // No version box is shown after a failed read.
    if (!version) return;
    const int byte = version->front();
    // For the first family the upper and lower four bits are the two parts, so 0x21 shows as 2.1;
    // for the other the same byte shows as 33.
    const std::string shown =
        major_minor ? std::to_string(byte >> 4) + "." + std::to_string(byte & 0x0F) : std::to_string(byte);
    dialogs().show_info("IC silicon version", "The VYR IC silicon version is:\n    v" + shown);
}

}  // namespace vyr_framework
