/*
 * Main window of the controller: it builds the port row, the notebook and the right-click help,
 * and carries out register access. Each register action opens its own bridge to the selected port
 * through the shared bus tap, and a BridgeError becomes an error box. Closing first tries to save
 * the configuration and is called off if that fails. prepare_event_loop has to run before the
 * event loop starts, because it installs the failure and termination handling.
 */
#include "vyr_controller/framework/vyr_i2c_gui.hpp"
#include "vyr_controller/framework/termination_signals.hpp"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <iostream>

#include "vyr_controller/framework/bus_log_window.hpp"
#include "vyr_controller/framework/busy_pointer.hpp"
#include "vyr_controller/framework/choice_box.hpp"
#include "vyr_controller/framework/qt_dialogs.hpp"
#include "vyr_controller/framework/resource_path.hpp"
#include "vyr_controller/framework/right_click_help.hpp"
#include "vyr_controller/framework/unhandled_failure.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "vyri2c/bridges/connection_failure.hpp"
#include "vyri2c/bridges/sc18im704pwj.hpp"
#include "vyri2c/bus_trace/bus_tap.hpp"
#include "vyri2c/core/config_folder.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/version.hpp"

namespace vyr_framework {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The first register whose byte read back is not the one written, as the error box says it.
// CTRL is a command the chip acts on, not a setting it keeps; read-only registers ignore writes.
std::optional<std::string> read_back_difference(const vyri2c::RegisterSet& registers, int reg,
                                                const std::vector<int>& written,
                                                const std::vector<int>& read_back) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Consecutive values belong to consecutive addresses: three values from 0x10 cover 0x10 to
        // 0x12.
        const int address = reg + static_cast<int>(i);
        const auto known = registers.get_by_address(address);
        // Addresses that the register set does not know are skipped too, since nothing tells
        // whether they keep what is written.
        if (!known || !known->writable() || known->name == "CTRL") continue;
        if (read_back.at(i) != written[i]) {
            return fmt::format("Register 0x{:02X} ({}): wrote 0x{:02X}, read back 0x{:02X}.",
                               address, known->name, written[i], read_back.at(i));
        }
    }
    return std::nullopt;
}

// Read as PNG and nothing else: a reader that may detect the format first loads every
// image-format plugin Qt has (SVG, JPEG, ...) to ask it, a noticeable part of the start-up.
QPixmap png_resource(const char* relative) {
    QImageReader reader(qt(resource_path(relative).string()), "png");
    reader.setAutoDetectImageFormat(false);
    // An image that cannot be read gives a null pixmap, not an exception.
    return QPixmap::fromImage(reader.read());
}

// Characters the port list shows at least.
constexpr int COM_PORT_LIST_WIDTH = 20;

// On Linux the icon is set for the whole application, so windows without an icon of their own get
// it too; elsewhere it is set on this window or not at all.
void set_program_icon(QWidget& window) {
#if defined(_WIN32) || defined(__APPLE__)
    window.setWindowIcon(QIcon(qt(resource_path("images/brenvo.ico").string())));
#elif defined(__linux__)
    (void)window;
    QApplication::setWindowIcon(QIcon(png_resource("images/brenvo_short.png")));
#else
    (void)window;
#endif
}

}  // namespace

// The widgets made here with new belong to this window or one of its children through Qt's parent
// links, so none is deleted by hand.
VyrI2cGui::VyrI2cGui(Constants constants, GuiEnvironment environment)
    : CONSTANTS(std::move(constants)),
      environment_(std::move(environment)),
      dialogs_(environment_.dialogs),
      bus_tap_(std::make_shared<vyri2c::BusTap>(BusLogWindow::CAPACITY, environment_.bus_log_clock)) {
    // A caller may supply its own dialogs, such as ones that only record; otherwise the Qt ones
    // are used.
    if (!dialogs_) dialogs_ = std::make_shared<QtDialogs>(this);
    COMBOBOX_TO_YAML = framework_combobox_to_yaml();
    // Made by inverting COMBOBOX_TO_YAML, which must therefore be filled first.
    YAML_TO_COMBOBOX = update_yaml_to_combobox();

    setWindowTitle(qt(CONSTANTS.MAIN_TITLE));
    set_program_icon(*this);
    auto* window_grid = new QGridLayout(this);
    // The window takes the size its content asks for, growing and shrinking with the selected
    // tab; the user cannot resize it.
    window_grid->setSizeConstraint(QLayout::SetFixedSize);
    auto* hint = new QLabel("Right click on any GUI parameter or button for more info.", this);
    window_grid->addWidget(hint, 2, 0, Qt::AlignHCenter);
    logo_image = png_resource("images/logo_col_resize.png");

    auto* main_frame = new QGridLayout;
    window_grid->addLayout(main_frame, 0, 0);
    top_frame = new QWidget(this);
    auto* top_grid = new QGridLayout(top_frame);
    top_grid->setContentsMargins(10, 0, 10, 0);
    top_grid->setHorizontalSpacing(10);
    // Outside the port row's frame, which a run disables: the log is for watching the run too.
    auto* port_row = new QHBoxLayout;
    port_row->addWidget(top_frame);
    bus_log_btn = new QPushButton("Bus log", this);
    bus_log_btn->setObjectName("BUS_LOG");
    bus_log_btn->setToolTip("Every frame sent to the kit and received from it, with its meaning");
    bus_log_btn->setAccessibleDescription(bus_log_btn->toolTip());
    connect(bus_log_btn, &QPushButton::clicked, this, [this] { show_bus_log(); });
    port_row->addWidget(bus_log_btn);
    port_row->addStretch(1);
    main_frame->addLayout(port_row, 0, 0);

    auto* port_label = new QLabel("COM Port", top_frame);
    top_grid->addWidget(port_label, 0, 0);
    com_port_cb = new ChoiceBox(top_frame);
    com_port_cb->setObjectName("COM_PORT_CB");
    com_port_cb->setAccessibleName("COM Port");
    port_label->setBuddy(com_port_cb);
    com_port_cb->bind(comp_port_var);
    // The selected port's note, such as how to get the rights to open it, where the pointer rests.
    comp_port_var.trace_add([this](const std::string&, const std::string&, const std::string&) {
        // The items carry the port name as their data, so the search goes by name and not by the
        // label shown. A port outside the list gives -1, which clears the tooltip.
        const int index = com_port_cb->findData(qt(comp_port_var.get()));
        com_port_cb->setToolTip(index < 0 ? QString() : com_port_cb->itemData(index, Qt::ToolTipRole).toString());
    });
    top_grid->addWidget(com_port_cb, 0, 1, Qt::AlignLeft);
    bind_right_clic_event(com_port_cb, "COM_PORT_CB");
    no_kit_label = new QLabel(NO_KIT_TEXT, top_frame);
    no_kit_label->setObjectName("COM_PORT_NO_KIT");
    top_grid->addWidget(no_kit_label, 0, 2);
    // This sets comp_port_var and shows or hides the no-kit label, so it has to come after the
    // binding, the trace and the label above.
    get_com_ports();
    // A port asked for on the command line is the one used, even with a kit plugged in: with
    // --simulate, a write meant for the simulator must not reach a real chip. Selected once the
    // list holds it, or the list would show it for good as a text outside its choices.
    if (environment_.command_line.port)
        comp_port_var.set(*environment_.command_line.port);
    else if (environment_.command_line.simulate)
        comp_port_var.set(SIMULATED_PORT_NAME);
    auto* rescan = new QPushButton("Rescan", top_frame);
    rescan->setObjectName("COM_PORT_RESCAN");
    connect(rescan, &QPushButton::clicked, this, [this] { get_com_ports(); });
    top_grid->addWidget(rescan, 0, 3);
    bind_right_clic_event(rescan, "COM_PORT_RESCAN");

    notebook = new AutoresizedNotebook(this);
    main_frame->addWidget(notebook, 1, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* help = new RightClickHelp([this](const std::string& id) { right_clic_callback(id); },
                                    this);
    // Installed on the application, so that it sees presses on child widgets as well as on the
    // window itself. Being a child of this window, the filter is destroyed with it, and Qt then
    // stops calling it.
    QCoreApplication::instance()->installEventFilter(help);
}

VyrI2cGui::~VyrI2cGui() = default;

// prepare_event_loop does everything short of entering the loop, so it can also be called alone
// where the loop is run by other means.
int VyrI2cGui::post_init() {
    prepare_event_loop();
    return QApplication::exec();
}

void VyrI2cGui::prepare_event_loop() {
    // Only a VyrApplication catches exceptions that leave an event handler; under another
    // application class no failure handler is set.
    if (auto* app = dynamic_cast<VyrApplication*>(QCoreApplication::instance())) {
        app->set_failure_handler([this](std::exception_ptr failure) { exception_handler(failure); });
    }
    close_on_termination_signals(*this);
    show();
}

void VyrI2cGui::get_com_ports() {
    // Without a port lister, the choices come from an empty port list and the command line alone.
    const auto ports = environment_.list_ports ? environment_.list_ports() : std::vector<PortEntry>{};
    const auto choices = com_port_choices(ports, environment_.command_line);
    com_port_cb->clear();
    for (const auto& choice : choices) {
        // The label may carry a mark; the port is opened by its name.
        com_port_cb->addItem(qt(com_port_label(choice)), qt(choice.name));
        if (choice.access_note)
            com_port_cb->setItemData(com_port_cb->count() - 1, qt(*choice.access_note), Qt::ToolTipRole);
    }
    // Set once the items and their notes are in the box, because the variable's trace looks up the
    // note there for the tooltip.
    comp_port_var.set(selected_com_port(choices, comp_port_var.get()));
    // Wide enough for the longest entry, such as a port marked as one the user may not open.
    int width = COM_PORT_LIST_WIDTH;
    // One character is spare: a 30-character label asks for 31, while labels of up to 19 leave the
    // minimum of 20.
    for (const auto& choice : choices) width = std::max(width, static_cast<int>(com_port_label(choice).size()) + 1);
    com_port_cb->set_width_in_characters(width);
    const bool kit = kit_listed(ports, environment_.command_line);
    no_kit_label->setHidden(kit);
    // Repeats the label's message on the list itself, so that a screen reader can tell it there.
    com_port_cb->setAccessibleDescription(kit ? QString() : QString(NO_KIT_TEXT));
}

std::filesystem::path VyrI2cGui::get_config_folder() const {
    return vyri2c::config_folder(CONSTANTS.VYR_DISPLAY_NAME + name_version);
}

// The conditions are tried from left to right: saving is attempted only once entries_ready agrees,
// and a refusal by either returns before destroy_window. A window without write frames has nothing
// to save and closes at once.
void VyrI2cGui::on_closing() {
    // A setting that cannot be written keeps the window open, so that the user can correct it.
    if (!config_frames_write.empty() && (!entries_ready() || !save_settings("config.yaml", true))) return;
    destroy_window();
}

// on_closing decides by calling destroy_window or not. If it does, destroying_ is set and the
// event is accepted below; if not, the event is refused and the window stays. An event that
// arrives with destroying_ already set is accepted at once, so the settings are not saved again.
void VyrI2cGui::closeEvent(QCloseEvent* event) {
    if (destroying_) {
        event->accept();
        return;
    }
    {
        // The close request goes to on_closing, which decides whether and when to close.
        const QScopedValueRollback<bool> inside(in_close_event_, true);
        on_closing();
    }
    event->setAccepted(destroying_);
}

// Inside closeEvent the flag is enough, and a nested close() is avoided. From elsewhere, close()
// sends an event that finds the flag set and is accepted without asking on_closing.
void VyrI2cGui::destroy_window() {
    destroying_ = true;
    if (!in_close_event_) close();
}

// Does not return. The user sees the error box first; the log entry is written after the box call
// returns, and the process then ends with a failing status.
void VyrI2cGui::exception_handler(std::exception_ptr failure) {
    const std::string description = describe_failure(failure);
    dialogs_->show_error(UNHANDLED_EXCEPTION_TITLE, UNHANDLED_EXCEPTION_TEXT);
    try {
        append_error_log(ERROR_LOG_FILE,
                         error_log_entry(std::chrono::system_clock::now(), description));
    } catch (const vyri2c::FileError& e) {
        // A log that cannot be written must not stop the report, so the reason goes to standard
        // error and the shutdown goes on.
        std::cerr << e.what() << '\n';
    }
    std::cerr << "The program stopped on a failure it cannot recover from: " << failure_reason(failure)
              << " (details in " << ERROR_LOG_FILE << ")" << std::endl;
    // std::_Exit runs no destructors or exit handlers and need not flush, so pending C output is
    // written out here.
    std::fflush(nullptr);
    // Nothing more may run: no close handler, no saved configuration.
    std::_Exit(-1);
}

void VyrI2cGui::bind_right_clic_event(QWidget* widget_object, const std::string& widget_id) {
    RightClickHelp::bind(widget_object, widget_id);
}

// Tags each control with its yaml_id, the same key by which right_clic_callback searches the
// lists.
void VyrI2cGui::bind_right_clic_to_controls_list(const ControlsList& controls_list) {
    for (auto* control : controls_list) bind_right_clic_event(control->control, control->yaml_id);
}

void VyrI2cGui::right_clic_callback(const std::string& widget_id) {
    // The first list that knows the id wins, in this order. An id found in none of them, such as
    // that of a button outside the lists, shows nothing.
    for (const auto* list : {&controls_list_write, &controls_list_read, &controls_list_raw_write,
                             &controls_list_raw_read}) {
        if (const auto* control = list->get_control_from_yaml_id(widget_id)) {
            dialogs_->show_info("Info", control->info);
            return;
        }
    }
}

// The port controls use columns 0 to 3; the fixed spacer in column 4 keeps the button in column 6
// away from them. model_text is captured by value, because the click comes after this call has
// returned.
void VyrI2cGui::about_btn_init(const std::string& model_text) {
    auto* grid = static_cast<QGridLayout*>(top_frame->layout());
    auto* spacer = new QWidget(top_frame);
    spacer->setFixedSize(190, 10);
    grid->addWidget(spacer, 0, 4);
    about_btn = new QPushButton("About", top_frame);
    about_btn->setObjectName("About");
    connect(about_btn, &QPushButton::clicked, this, [this, model_text] { show_about(model_text); });
    grid->addWidget(about_btn, 0, 6);
}

// Shows the box and returns without waiting for it to be closed. The box deletes itself on
// closing, so the returned pointer is good only until then; its modality blocks the program's
// other windows meanwhile.
QDialog* VyrI2cGui::show_about(const std::string& model_text) {
    auto* box = new QDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle("About");
    box->setFixedSize(300, 150);
    box->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    auto* text = new QLabel(qt(model_text + "\nVersion " + vyri2c::PROGRAM_VERSION), box);
    text->setAlignment(Qt::AlignCenter);
    text->setMargin(20);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(text);
    auto* close = new QPushButton("Close", box);
    connect(close, &QPushButton::clicked, box, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    box->show();
    // Centres the box on the window: with the window at x = 100 and 800 wide, a 300-wide box goes
    // to 100 + 400 - 150 = 350.
    box->move(x() + width() / 2 - box->width() / 2, y() + height() / 2 - box->height() / 2);
    return box;
}

// Gives the caller a bridge of its own for one action. The link goes through bus_tap_ under the
// port's name, the same tap that the bus log window is given. With no port selected or no way to
// open a link, it throws before anything is opened.
std::unique_ptr<vyri2c::SC18IM704PWJ> VyrI2cGui::open_bridge() {
    const auto& port = comp_port_var.get();
    if (port.empty()) throw vyri2c::SerialError("no COM port selected");
    if (!environment_.open_link) throw vyri2c::SerialError("no serial link for port " + port);
    auto bridge = std::make_unique<vyri2c::SC18IM704PWJ>(CONSTANTS.VYR_I2C->I2C_ADDR(),
                                                         bus_tap_->tap(environment_.open_link(port), port));
    // A late reply of an earlier action must not pass for an answer of this one.
    bridge->check_alignment();
    return bridge;
}

BusLogWindow* VyrI2cGui::show_bus_log() {
    // Made on first use and reused afterwards. The tap has existed since the constructor, so
    // traffic passes through it even before this window is first opened.
    if (bus_log_window_ == nullptr) bus_log_window_ = new BusLogWindow(bus_tap_, dialogs_, this);
    bus_log_window_->show();
    bus_log_window_->raise();
    bus_log_window_->activateWindow();
    return bus_log_window_;
}

void VyrI2cGui::show_connection_error(const vyri2c::BridgeError& e) {
    // The configured message comes first, and the cause worked out from the exception follows on
    // its own line.
    dialogs_->show_error("Error", CONSTANTS.ERROR_I2C_NOT_CONNECTED + "\n" + vyri2c::connection_failure_cause(e));
}

bool VyrI2cGui::write_registers_and_check_i2c(int reg, int value) {
    return write_registers_and_check_i2c(reg, std::vector<int>{value});
}

// True means that the write and the read-back succeeded and no checked register differs. On false
// the user has already seen an error box, so callers need not report again.
bool VyrI2cGui::write_registers_and_check_i2c(int reg, const std::vector<int>& values) {
    // Declared outside the try so that a difference is reported after the busy pointer and the
    // bridge are gone. The catch block gets the same order, since unwinding destroys both first.
    std::optional<std::string> difference;
    try {
        const BusyPointer busy;
        auto bridge = open_bridge();
        bridge->write_n_registers(reg, values);
        // Writes report nothing: reading the bytes back proves that the chip answers and kept them.
        const auto read_back = bridge->read_n_registers(reg, static_cast<int>(values.size()));
        difference = read_back_difference(CONSTANTS.VYR_I2C->REG(), reg, values, read_back);
    } catch (const vyri2c::BridgeError& e) {
        show_connection_error(e);
        return false;
    }
    if (difference) dialogs_->show_error("Error", *difference);
    return !difference;
}

// nullopt means that the connection failed and the user has been told.
std::optional<std::vector<int>> VyrI2cGui::read_registers_and_check_i2c(int reg, int n) {
    try {
        const BusyPointer busy;
        // The temporary bridge lives until the end of this statement, long enough for the read to
        // finish.
        return open_bridge()->read_n_registers(reg, n);
    } catch (const vyri2c::BridgeError& e) {
        show_connection_error(e);
        return std::nullopt;
    }
}

// Takes the current values straight from the variables of the write frames, keeping the order of
// frames and parameters.
void VyrI2cGui::print_config_to_file(const std::filesystem::path& filename, bool autosave) {
    std::vector<vyri2c::ConfigFrameValues> frames;
    for (const auto& frame : config_frames_write) {
        vyri2c::ConfigFrameValues values{frame->cfg.yaml_frame_title, {}};
        for (const auto& param : frame->cfg.params) {
            // false only fills the place of the value, which is set just below: a bool for type
            // "CK", the text for other types.
            vyri2c::ConfigParam config_param{param->yaml_id, false,
                                             param->yaml_pre_comment.value_or(""),
                                             param->yaml_inline_comment.value_or("")};
            if (param->type == "CK") {
                config_param.value = param->bool_variable().get();
            } else {
                config_param.value = param->text_variable().get();
            }
            values.params.push_back(std::move(config_param));
        }
        frames.push_back(std::move(values));
    }
    // An absolute filename would replace the folder in this join, so autosave expects a relative
    // one such as "config.yaml".
    const auto path = autosave ? get_config_folder() / filename : filename;
    vyri2c::write_config_file(path, CONSTANTS.VYR_DISPLAY_NAME, frames, COMBOBOX_TO_YAML);
}

// Changes no member: it returns the inverted map, and the caller has to assign it. After a change
// to COMBOBOX_TO_YAML it must be called again, or the two maps disagree.
YamlToCombobox VyrI2cGui::update_yaml_to_combobox() const {
    return invert_combobox_to_yaml(COMBOBOX_TO_YAML);
}

void VyrI2cGui::update_notebook_dimensions() { notebook->fit_selected_page(); }

void VyrI2cGui::set_callbacks(const Variable::Handler& callback) {
    // Only the write frames get the callback.
    for (auto& frame : config_frames_write) frame->set_callbacks(callback);
}

// Maps the generated name that a trace passes, such as "VAR7", back to the parameter's yaml_id. A
// variable outside the write list gives nullopt.
std::optional<std::string> VyrI2cGui::yaml_id_from_variable(const std::string& variable_id) const {
    for (const auto* control : controls_list_write) {
        if (control->variable->name() == variable_id) return control->yaml_id;
    }
    return std::nullopt;
}

// Matches the signature of a variable handler, so it can be given to set_callbacks, and adds the
// write list to the arguments.
void VyrI2cGui::write_variable_callback(const std::string& variable_id, const std::string& index,
                                        const std::string& mode) {
    variable_callback(variable_id, index, mode, controls_list_write);
}

// Does nothing here, although write_variable_callback and the force-all methods all end in this
// call.
void VyrI2cGui::variable_callback(const std::string&, const std::string&, const std::string&,
                                  const ControlsList&) {}

// Calls variable_callback for each write parameter as if it had just changed. The loop covers
// config_frames_write whatever list is given; controls_list is only passed on. Index and mode are
// "0" here, whereas a real change passes "" and "write".
void VyrI2cGui::variable_callback_force_all(const ControlsList& controls_list) {
    for (const auto& frame : config_frames_write) {
        for (const auto& param : frame->cfg.params) {
            variable_callback(param->variable->name(), "0", "0", controls_list);
        }
    }
}

void VyrI2cGui::write_variable_callback_force_all() {
    variable_callback_force_all(controls_list_write);
}

}  // namespace vyr_framework
