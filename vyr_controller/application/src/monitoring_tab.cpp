// The monitoring tab of the VYR58641 window: its measurement frames, buttons, data-log switch and notes.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "chip_status_view.hpp"
#include "monitoring_run.hpp"
#include "vyr_controller/application/vyr58641_gui.hpp"
#include "vyr_controller/framework/button_column.hpp"
#include "vyr_controller/framework/control_factories.hpp"
#include "vyr_controller/framework/frame_descriptions.hpp"
#include "vyr_controller/framework/tab_pages.hpp"
#include "vyr_controller/framework/value_field.hpp"

namespace vyr_application {

namespace {

// Display text only: nothing reads it to set a register, so a change to what a run sets up has to
// be repeated here by hand.
constexpr const char* MONITORING_TAB_INFO =
    "\n"
    "When the \"Start Monitoring\" button is clicked, the following registers are set automatically (non "
    "mentioned registers don't change):\n"
    "    - SRC1 and SRC2 APM enabled.\n"
    "    - LOAD APM enabled.\n"
    "    - 5V_IN APM enabled.\n"
    "    - APM in \"power\" mode.\n"
    "    - APM accumulator set to 1.\n"
    "    - if SRC1 and/or SRC2 MPPT\n"
    "       periods were set to 116 ms,\n"
    "       they are forced to 233 ms.\n"
    "    - APM Done IRQ enabled.\n"
    "    - Other IRQs disabled.\n"
    "    - Temperature monitoring enabled.\n"
    "    - TEMPCOLDCH to minimum.\n"
    "    - TEMPCOLDDIS to minimum.\n"
    "    - TEMPHOTCH to maximum.\n"
    "    - TEMPHOTDIS to maximum.\n"
    "    - STO charge enabled.\n"
    "Initial register configuration is restored when monitoring is stopped.";


// Pixels at which the info text wraps.
constexpr int INFO_WRAP_WIDTH = 200;

// A label that wraps at the info text's width and asks for all the height its lines need (a
// wrapped label asks for too little by itself; its last lines would be cut off).
QLabel* wrapped_label(QWidget* parent, const QString& text) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFixedWidth(INFO_WRAP_WIDTH);
    // Worked out once, from the text and wrap mode set just above: a longer text put in the label
    // later needs its minimum height worked out again.
    label->setMinimumHeight(label->heightForWidth(INFO_WRAP_WIDTH));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

// Builds the page from left to right and hangs it in the notebook last: measurement frames and
// chip status view in grid column 0; buttons, log switch and texts in column 1. It has to run once
// per window, since config_frames_apm is appended to and not cleared here: a second call would add
// the frames again.
void VYR58641_GUI::monitoring_tab_init() {
    // The monitoring frames are narrower than the write and read frames; their relief is the
    // framework's, as a "default" relief means nothing to a frame.
    vyr_framework::Constants monitoring_defaults = CONSTANTS;
    monitoring_defaults.CFG_FRM_DEFAULT_LABEL_WIDTH = MONITORING_LABEL_WIDTH;
    monitoring_defaults.CFG_FRM_DEFAULT_WIDGET_WIDTH = MONITORING_WIDGET_WIDTH;
    monitoring_defaults.CFG_FRM_DEFAULT_BORDERWIDTH = MONITORING_BORDER_WIDTH;
    // The defaults go into the descriptions themselves, so this has to come before the loop that
    // builds a ConfigFrame from each of them. Working on a copy of CONSTANTS keeps the narrower
    // sizes out of the shared settings.
    vyr_framework::cfg_dict_handle_default_values(monitoring_frame_configs.as_list(), monitoring_defaults);

    QWidget* main_frame = vyr_framework::tab_main_frame(notebook, CONSTANTS);
    auto* frames_column = new QWidget(main_frame);
    // The frames bring their own padding.
    (new QGridLayout(frames_column))->setContentsMargins(0, 0, 0, 0);
    // The cast is unchecked: it holds only while tab_main_frame gives its widget a QGridLayout.
    static_cast<QGridLayout*>(main_frame->layout())->addWidget(frames_column, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    for (const auto& frame : monitoring_frame_configs.as_list()) {
        config_frames_apm.push_back(std::make_unique<vyr_framework::ConfigFrame>(
            frames_column, frame, CONSTANTS.CFG_FRAME_PADX, CONSTANTS.CFG_FRAME_PADY));
    }
    controls_list_apm = vyr_framework::cfg_to_controls_list(config_frames_apm);
    auto& frames_grid = *static_cast<QGridLayout*>(frames_column->layout());
    // The cast to a reference throws std::bad_cast when the object behind VYR_I2C is not a
    // VYR58641B, so the tab cannot be built on another chip class.
    chip_status_view = new ChipStatusView(frames_column, dynamic_cast<const vyri2c::VYR58641B&>(*CONSTANTS.VYR_I2C),
                                          CONSTANTS.CFG_FRAME_PADX, CONSTANTS.CFG_FRAME_PADY);
    // Added after the frames so that rowCount() gives the row below them: with rows 0 to 2 taken,
    // the view lands in row 3 and spans the full width.
    frames_grid.addWidget(chip_status_view, frames_grid.rowCount(), 0, 1, frames_grid.columnCount());
    // Display fields wait for the first measurement; entries keep the values they are given.
    for (auto* control : controls_list_apm) {
        if (control->type == "EN") continue;
        if (control->type == "CK") {
            // A CK control is set through its bool variable, the other types through their text
            // variable, so the type is tested before either is touched.
            control->bool_variable().set(false);
        } else {
            control->text_variable().set("0");
        }
        if (control->type == "TX") vyr_framework::make_value_field(*static_cast<QLabel*>(control->control));
    }

    auto& column = vyr_framework::button_column(*main_frame, 1, logo_image);
    QWidget* right_column = column.parentWidget();
    // Binds the right click under the same id as the button. Rows are numbered by hand, and the
    // check box (4), the lost-kit label (8) and the notes (10) sit between or below the buttons,
    // so a new button needs a free row or a shift of those after it.
    const auto button = [&](int row, const std::string& text, const std::string& widget_id) {
        auto* made = vyr_framework::add_button(column, row, text, widget_id, CONSTANTS.BUTTON_WIDTH);
        bind_right_clic_event(made, widget_id);
        return made;
    };
    start_stop_apm_button = button(1, "Start Monitoring", "MONTAB_START_STOP");
    reset_power_average_button = button(2, "Reset Power Averaging", "MONTAB_RESET_POWER_BTN");
    reset_energy_accumulator_button = button(3, "Reset Energy Accumulator", "MONTAB_RESET_ENERGY_BTN");
    connect(start_stop_apm_button, &QPushButton::clicked, this, [this] { run_monitoring_loop(); });
    connect(reset_power_average_button, &QPushButton::clicked, this, [this] { reset_apm_power_average(false); });
    connect(reset_energy_accumulator_button, &QPushButton::clicked, this,
            [this] { reset_apm_energy_accumulator(false); });

    data_logging_checkvar = std::make_unique<vyr_framework::BoolVar>(false);
    data_logging_checkbutton = new QCheckBox("Enable and save data logging file", right_column);
    data_logging_checkbutton->setObjectName("MONTAB_DATALOG");
    vyr_framework::bind_check_box(*data_logging_checkbutton, *data_logging_checkvar);
    bind_right_clic_event(data_logging_checkbutton, "MONTAB_DATALOG");
    column.addWidget(data_logging_checkbutton, 4, 0, 1, 2, Qt::AlignLeft);

    plots_button = button(5, "Plots", "MONTAB_PLOTS");
    open_data_log_button = button(6, "Open data log...", "MONTAB_OPEN_LOG");
    connect(plots_button, &QPushButton::clicked, this, [this] { show_plots(); });
    connect(open_data_log_button, &QPushButton::clicked, this, [this] { open_data_log(); });
    characterise_button = button(7, "Characterise...", "MONTAB_CHARACTERISE");
    connect(characterise_button, &QPushButton::clicked, this, [this] { characterise(); });

    // Shown only after a run that lost the kit, until its registers are restored.
    lost_kit_label = wrapped_label(right_column, LOST_KIT_TEXT);
    lost_kit_label->setObjectName("MONTAB_LOST_KIT");
    lost_kit_label->setStyleSheet("color: #c62828;");
    column.addWidget(lost_kit_label, 8, 0, 1, 2, Qt::AlignLeft);
    restore_registers_button = button(9, "Restore registers", "MONTAB_RESTORE_REGISTERS");
    connect(restore_registers_button, &QPushButton::clicked, this, [this] { restore_lost_kit_registers(); });
    // Comes after both the label and the button are made, as it sets their first state;
    // lock_for_run and unlock_after_run call it again when the use of the kit changes.
    update_lost_kit_offer();

    // Plain text keeps the indentation of the list.
    monitoring_tab_info_label = wrapped_label(right_column, MONITORING_TAB_INFO);
    column.addWidget(monitoring_tab_info_label, 10, 0, 1, 2, Qt::AlignLeft);
    // The empty row under the notes takes the spare height, which keeps the rows above packed
    // together.
    column.setRowStretch(11, 1);

    restore_monitoring_entries();
    // lock_for_run finds this page by looking for the one that contains the start/stop button, so
    // it does not depend on the tab's position or title.
    notebook->addTab(main_frame, "Monitoring");
}

}  // namespace vyr_application
