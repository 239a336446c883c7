/*
 * Builds one framed group of settings from its description. The constructor parses the
 * description, places an outer cell in the parent's grid, and adds a label and a control for each
 * parameter through control_factory. The parameters keep pointers to their controls, which
 * give_fields_one_width uses at the end to line the fields up. set_callbacks can follow once the
 * frame exists, since the factories create the variables it attaches to.
 */
#include "vyr_controller/framework/config_frame.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <utility>

#include "vyr_controller/framework/control_factories.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

// A parent without a layout gets a grid on first use, so several frames can share one parent. A
// layout of another kind is an error, since row and col would mean nothing in it.
QGridLayout& grid_of(QWidget& widget) {
    if (widget.layout() == nullptr) return *new QGridLayout(&widget);
    auto* grid = dynamic_cast<QGridLayout*>(widget.layout());
    vyri2c::require(grid != nullptr, "a frame's parent must be laid out in a grid");
    return *grid;
}

// The object name is the setting's yaml_id, so a control can be found by the key used in the file;
// the name and info texts serve accessibility tools.
void make_findable(QWidget& control, const ConfigFrameParam& param) {
    control.setObjectName(QString::fromStdString(param.yaml_id));
    control.setAccessibleName(QString::fromStdString(param.name));
    control.setAccessibleDescription(QString::fromStdString(param.info));
}

}  // namespace

// cfg is built from cfg_dict, so cfg_dict must be declared before cfg in the class: members are
// initialised in declaration order.
ConfigFrame::ConfigFrame(QWidget* root_frame, vyri2c::Value description, int padx, int pady)
    : cfg_dict(std::move(description)), cfg(ConfigFrameAttributes::from_description(cfg_dict)) {
    // The outer margin stands for the padding around the frame in its parent's cell.
    auto* cell = new QWidget(root_frame);
    auto* cell_layout = new QGridLayout(cell);
    cell_layout->setContentsMargins(padx, pady, padx, pady);
    frm_main = new QFrame(cell);
    frm_main->setObjectName(QString::fromStdString(cfg.frame_name));
    frm_main->setFrameShape(QFrame::NoFrame);
    cell_layout->addWidget(frm_main);
    grid_of(*root_frame).addWidget(cell, cfg.row, cfg.col, Qt::AlignTop | Qt::AlignHCenter);

    auto* grid = new QGridLayout(frm_main);
    // The flat border of width 1 is drawn in the background colour: only its room shows.
    grid->setContentsMargins(padx + 1, pady + 1, padx + 1, pady + 1);
    int row = 0;
    if (!cfg.title.empty()) {
        lbl_main = new QLabel(QString::fromStdString(cfg.title), frm_main);
        QFont bold = lbl_main->font();
        bold.setBold(true);
        lbl_main->setFont(bold);
        // Each column of settings takes two grid columns, label and control, so a title over
        // nb_col 3 spans 6.
        grid->addWidget(lbl_main, 0, 0, 1, 2 * cfg.nb_col.value_or(1), Qt::AlignHCenter);
        row = 1;
    }
    for (auto& param : cfg.params) {
        auto* label = new QLabel(QString::fromStdString(param->name), frm_main);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setMinimumWidth(characters_width(*label, cfg.label_width));
        // The factory also creates the parameter's variable, and throws for an unknown type.
        QWidget* control = control_factory(param->type)(*param, cfg, frm_main);
        param->control = control;
        label->setBuddy(control);
        make_findable(*control, *param);
        const bool placed = param->row && param->col;
        // A parameter with both row and col picks its own cell, below grid row 0, which is left to
        // the title: row 0, col 1 puts the label at grid row 1, column 2 and the control in column
        // 3. The others stack in the first pair of columns.
        const int grid_row = placed ? *param->row + 1 : row;
        const int grid_col = placed ? 2 * *param->col : 0;
        grid->addWidget(label, grid_row, grid_col, Qt::AlignLeft);
        grid->addWidget(control, grid_row, grid_col + 1, Qt::AlignLeft);
        lbl.push_back(label);
        // Counts placed parameters too, so a stacked one that follows them lands further down.
        ++row;
    }
    give_fields_one_width();
}

// Combo boxes ask for their longest choice; every field of the frame takes the widest one's
// width, so the column reads as one straight block.
void ConfigFrame::give_fields_one_width() {
    int width = 0;
    for (const auto& param : cfg.params) {
        // The size hint covers the longest choice, while the minimum width below covers the room
        // the frame asked for; the larger one decides. Check boxes neither count nor get resized.
        if (param->type == "DD") width = std::max(width, param->control->sizeHint().width());
        if (param->type != "CK") width = std::max(width, param->control->minimumWidth());
    }
    for (const auto& param : cfg.params) {
        if (param->type != "CK") param->control->setFixedWidth(width);
    }
}

// Check boxes are left out, so a caller that needs to hear of them must attach to their variables
// itself.
void ConfigFrame::set_callbacks(const Variable::Handler& callback) {
    for (auto& param : cfg.params) {
        if (param->type == "DD" || param->type == "EN") param->variable->trace_add(callback);
    }
}

}  // namespace vyr_framework
