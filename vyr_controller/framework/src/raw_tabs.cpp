// The raw register tabs: register bytes typed, written, filled from the settings and read by address.
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <fmt/format.h>
#include <iostream>
#include <map>
#include <utility>

#include "vyr_controller/framework/button_column.hpp"
#include "vyr_controller/framework/value_field.hpp"
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_panels/raw_value.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

// Together with the next constant this bounds the layout: 25 * 3 = 75 registers. The error text in
// raw_registers_tab_init spells out the 75, so it has to follow a change here.
constexpr int REGISTERS_PER_COLUMN = 25;
constexpr int REGISTER_COLUMNS = 3;
constexpr int NOTE_WRAP_LENGTH = 200;
// Put into fields whose register is not writable. write_raw_registers tests is_writable before it
// parses, so this text does not reach the parser.
const std::string READ_ONLY_TEXT = "Read Only";
const std::string RAW_NOTE =
    "\nRegisters with empty values will not be written.\n\nValues format:\n"
    "    - Prefix \"0x\" read as hexadecimal.\n    - Prefix \"0b\" read as binary.\n"
    "    - No prefix read as decimal.\n\n"
    "Write 0x01 to CTRL register for the register configuration to be loaded by the VYR.";

// Two upper-case digits behind the prefix that RAW_NOTE gives for hexadecimal: 10 becomes 0x0A, so
// a field filled this way can be written as it stands.
std::string hex_byte(int value) { return fmt::format("0x{:02X}", value); }

int address_of(const ConfigFrameParam& control) {
    return static_cast<int>(control.register_address.as_int());
}

// An address without a register counts as not writable, so callers skip it instead of handling an
// error.
bool is_writable(const vyri2c::RegisterSet& registers, int address) {
    const auto known = registers.get_by_address(address);
    return known && known->writable();
}

// Describes the frame for one column of registers, with no parameters yet. "params" must stay the
// last entry, because raw_registers_tab_init reaches it with back() to add the registers.
vyri2c::Value empty_column_description(int col, int widget_width) {
    return vyri2c::Value::map({{"title", ""},
                               {"yaml_frame_title", ""},
                               {"parent_frame", "main_frame"},
                               {"frame_name", "raw_reg_frame"},
                               {"row", 0},
                               {"col", col},
                               {"label_width", 22},
                               {"widget_width", widget_width},
                               {"relief", "flat"},
                               {"borderwidth", 16},
                               {"params", vyri2c::Value(vyri2c::Map{})}});
}

// k is the register's position in the list, not its address. Position 30 gives row 30 % 25 = 5 and
// column 30 / 25 = 1, matching the column frame that raw_registers_tab_init picks with the same
// division.
vyri2c::Value register_description(const vyri2c::Register& reg, const std::string& widget_type,
                                   int k) {
    const std::string address = fmt::format("{:02X}", reg.address);
    return vyri2c::Value::map({{"name", "0x" + address + "\t" + reg.name},
                               {"type", widget_type},
                               {"values", ""},
                               {"row", k % REGISTERS_PER_COLUMN},
                               {"col", k / REGISTERS_PER_COLUMN},
                               {"register_address", reg.address},
                               {"info", reg.name + " register (address 0x" + address + ")"},
                               {"yaml_pre_comment", ""},
                               {"yaml_inline_comment", ""}});
}

}  // namespace

// Shared by the write and the read tab, which differ in widget type and width. It makes one
// description per column, spreads the registers over them and only then creates the frames,
// because each ConfigFrame takes its finished description by move. The caller adds the returned
// widget to the notebook.
QWidget* VyrI2cGui::raw_registers_tab_init(const std::string& widget_type,
                                           const std::string& widget_value, int widget_width,
                                           std::vector<std::unique_ptr<ConfigFrame>>& frames,
                                           ControlsList& controls_list) {
    auto* main_frame = new QFrame(notebook);
    main_frame->setFrameShape(QFrame::NoFrame);
    new QGridLayout(main_frame);

    const auto& registers = CONSTANTS.VYR_I2C->REG().get_register_list();
    // Guards the index k / REGISTERS_PER_COLUMN below, which would run past the last column from
    // the 76th register on.
    vyri2c::require(registers.size() <= std::size_t{REGISTERS_PER_COLUMN * REGISTER_COLUMNS},
                    "the raw register tabs hold at most 75 registers");
    std::vector<vyri2c::Value> columns;
    for (int col = 0; col < REGISTER_COLUMNS; ++col) {
        columns.push_back(empty_column_description(col, widget_width));
    }
    for (std::size_t k = 0; k < registers.size(); ++k) {
        const auto& reg = registers[k];
        auto& params = columns[k / REGISTERS_PER_COLUMN].as_map().back().value.as_map();
        params.push_back({reg.name + "_RAWREG",
                          register_description(reg, widget_type, static_cast<int>(k))});
    }

    // controls_list points into frames, so an earlier list is invalid from here until it is
    // rebuilt from the new frames.
    frames.clear();
    for (auto& column : columns) {
        frames.push_back(std::make_unique<ConfigFrame>(main_frame, std::move(column), CONSTANTS.CFG_FRAME_PADX,
                                                       CONSTANTS.CFG_FRAME_PADY));
    }
    controls_list = cfg_to_controls_list(frames);
    for (auto* control : controls_list) control->text_variable().set(widget_value);
    return main_frame;
}

// Builds the fields first, then the buttons and the note, and last marks the registers that cannot
// be written, which needs the finished controls list.
void VyrI2cGui::write_raw_registers_tab_init() {
    auto* main_frame =
        raw_registers_tab_init("EN", "", 12, config_frames_raw_write, controls_list_raw_write);
    auto& column = button_column(*main_frame, 3, logo_image);
    auto* write = add_button(column, 1, "Write registers to the " + CONSTANTS.VYR_DISPLAY_NAME,
                             "WRITERAWTAB_WRITE", CONSTANTS.BUTTON_WIDTH);
    connect(write, &QPushButton::clicked, this, [this] { write_raw_registers(); });
    bind_right_clic_event(write, "WRITERAWTAB_WRITE");
    auto* set = add_button(column, 2, "Set from \"Write Registers\" tab", "WRITERAWTAB_SET",
                           CONSTANTS.BUTTON_WIDTH);
    connect(set, &QPushButton::clicked, this, [this] { write_raw_set_widgets_from_tab(); });
    bind_right_clic_event(set, "WRITERAWTAB_SET");
    auto* note = new QLabel(QString::fromStdString(RAW_NOTE), column.parentWidget());
    note->setObjectName("raw_write_note");
    note->setWordWrap(true);
    note->setFixedWidth(NOTE_WRAP_LENGTH);
    // A wrapped label asks for too little height by itself; the last line would be cut off.
    note->setMinimumHeight(note->heightForWidth(NOTE_WRAP_LENGTH));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column.addWidget(note, 3, 0, 1, 2, Qt::AlignLeft);
    column.setRowStretch(4, 1);

    const auto& registers = CONSTANTS.VYR_I2C->REG();
    for (auto* control : controls_list_raw_write) {
        if (is_writable(registers, address_of(*control))) continue;
        // The text goes in through the variable, and the field is then disabled so that the user
        // cannot replace it.
        control->text_variable().set(READ_ONLY_TEXT);
        widget_disable_and_gray(control->yaml_id, controls_list_raw_write, "disabled");
    }
    bind_right_clic_to_controls_list(controls_list_raw_write);
    notebook->addTab(main_frame, "Raw Registers Write");
}

void VyrI2cGui::read_raw_registers_tab_init() {
    auto* main_frame =
        raw_registers_tab_init("TX", "", 5, config_frames_raw_read, controls_list_raw_read);
    auto& column = button_column(*main_frame, 3, logo_image);
    auto* read = add_button(column, 1, "Read registers from the " + CONSTANTS.VYR_DISPLAY_NAME,
                            "READRAWTAB_READ", CONSTANTS.BUTTON_WIDTH);
    connect(read, &QPushButton::clicked, this, [this] { read_raw_registers(); });
    bind_right_clic_event(read, "READRAWTAB_READ");
    column.setRowStretch(2, 1);

    const auto& registers = CONSTANTS.VYR_I2C->REG();
    for (auto* control : controls_list_raw_read) {
        // The tab was built with type "TX", whose widget is taken to be a QLabel; the cast is not
        // checked at run time.
        auto* field = static_cast<QLabel*>(control->control);
        field->setAlignment(Qt::AlignCenter);
        // The fields were made from this same register set, so a register is expected for each
        // address; value() throws if there is none.
        const auto reg = registers.get_by_address(address_of(*control)).value();
        // Set apart, not greyed: their bytes are read as much as the others'.
        make_value_field(*field, reg.writable() ? VALUE_BACKGROUND : READ_ONLY_REGISTER_BACKGROUND);
        // Heard as "VERSION, 0x11"; the address is in the description.
        field->setAccessibleName(QString::fromStdString(reg.name));
    }
    bind_right_clic_to_controls_list(controls_list_raw_read);
    notebook->addTab(main_frame, "Raw Registers Read");
}

// Parses and writes field by field, in list order. The first text that is no valid byte, or the
// first failed write, ends the loop: registers before it have already been written, and the
// closing count is not shown.
void VyrI2cGui::write_raw_registers() {
    const auto& registers = CONSTANTS.VYR_I2C->REG();
    int written = 0;
    for (const auto* control : controls_list_raw_write) {
        const int address = address_of(*control);
        const std::string text = control->text_variable().get();
        // An empty field leaves its register untouched. Both tests come before parsing, since
        // neither an empty text nor the read-only mark is meant as a number.
        if (!is_writable(registers, address) || text.empty()) continue;
        const auto parsed = vyr_panels::parse_raw_value(text);
        if (std::holds_alternative<vyr_panels::RawNotANumber>(parsed)) {
            dialogs().show_error("Error", vyr_panels::wrong_raw_value(text, address));
            return;
        }
        if (std::holds_alternative<vyr_panels::RawOutOfRange>(parsed)) {
            dialogs().show_error("Error", vyr_panels::raw_value_out_of_range());
            return;
        }
        // Both error results have returned above, so a byte is left; std::get would throw on
        // another alternative.
        const int value = std::get<vyr_panels::RawByte>(parsed).value;
        if (!write_registers_and_check_i2c(address, value)) return;
        ++written;
        std::cout << "Register " << hex_byte(address) << ": written " << hex_byte(value) << std::endl;
    }
    // Reached without an error, so zero means that no writable field held a text.
    if (written == 0) {
        dialogs().show_info("", "Nothing to write !");
    } else {
        dialogs().show_info("Success",
                            std::to_string(written) + " registers have been successfully written.");
    }
}

void VyrI2cGui::write_raw_set_widgets_from_tab() {
    const auto values = settings_to_registers();
    // Without a register image the fields keep what they show.
    if (!values) return;
    // The two lists run in parallel: addresses[i] is where values->at(i) belongs. If the image
    // were shorter than the address list, at() would throw.
    const auto addresses = VYR_controller(nullptr)->cfg.register_addresses_to_list();
    const auto& registers = CONSTANTS.VYR_I2C->REG();
    // Matched by address, so that a field never shows another register's byte.
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (!is_writable(registers, addresses[i])) continue;
        for (auto* control : controls_list_raw_write) {
            // Fields whose address is not in the list keep their text.
            if (address_of(*control) == addresses[i]) control->text_variable().set(hex_byte(values->at(i)));
        }
    }
}

void VyrI2cGui::read_raw_registers() {
    // The register map is not contiguous: the registers beyond the first burst (the part-number
    // registers) are read at their own addresses, not taken from the bytes that follow the others.
    const int count = static_cast<int>(CONSTANTS.VYR_I2C->REG().get_register_count());
    // Covers addresses 0 to count - 1, so count is also the first address that this burst does not
    // reach.
    const auto first = read_registers_and_check_i2c(0, count);
    if (!first) return;
    std::map<int, int> bytes;
    for (int address = 0; address < count; ++address) bytes[address] = first->at(static_cast<std::size_t>(address));

    std::vector<int> beyond;
    for (const auto* control : controls_list_raw_read) {
        if (address_of(*control) >= count) beyond.push_back(address_of(*control));
    }
    if (!beyond.empty()) {
        // Relies on the registers being listed by rising address. With a count of 20 and registers
        // at 32 and 35, the read starts at 32 and takes 35 - 32 + 1 = 4 bytes; register 35 gets
        // the byte at index 3, and the bytes of the gap are not used.
        const int start = beyond.front();
        const auto second = read_registers_and_check_i2c(start, beyond.back() - start + 1);
        if (!second) return;
        for (const int address : beyond) bytes[address] = second->at(static_cast<std::size_t>(address - start));
    }
    // Fields change only after the needed reads have succeeded, so a failure leaves the earlier
    // values in place as a whole. Each address is either below count or in beyond, which is why
    // at() finds it.
    for (auto* control : controls_list_raw_read) {
        control->text_variable().set(hex_byte(bytes.at(address_of(*control))));
    }
}

}  // namespace vyr_framework
