// The characterisation form: its controls, and its sweep checked into a plan.
#include "characterisation_form.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <array>

#include "vyr_panels/nb_format.hpp"
#include "vyri2c/config/config_check.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace vyr_application {

namespace {

using vyr_monitoring::Metric;

// What each metric of METRIC_NAMES adds up.
constexpr std::array<const char*, 5> METRIC_TEXTS = {"src1: source 1", "src2: source 2",
                                                     "harvested: SRC1 + SRC2", "load",
                                                     "net: harvested + charger − load"};
// At 233 ms a window, the largest entry measures one combination for 100000 × 0.233 s = 23300 s,
// about six and a half hours.
constexpr int MAX_WINDOWS = 100000;
const vyr_framework::FileFilter SWEEP_FILES{"YAML files", "*.yaml"};

// One text serves as the visible label and as the control's accessible name, so the two cannot
// drift apart.
QLabel* buddy_label(const char* text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

// Puts the line break between lines and none at the end: {"a", "b"} gives "a\nb", and no lines
// give an empty text. Empty lines at the front vanish, because the text is still empty when the
// next line is added.
std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

// Every control is a child of the form, so Qt deletes them with it. The signals are connected
// last, after the start values are set, so filling the controls notifies nobody.
CharacterisationForm::CharacterisationForm(std::shared_ptr<vyr_framework::Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    sweep_edit = new QLineEdit(this);
    sweep_edit->setObjectName("CHAR_SWEEP_FILE");
    sweep_edit->setPlaceholderText("a configuration file whose swept keys hold lists of values");
    sweep_edit->setAccessibleDescription("The sweep file: every combination of its lists is measured");
    auto* choose = new QPushButton("Choose...", this);
    choose->setObjectName("CHAR_CHOOSE_SWEEP");
    choose->setAccessibleDescription("Chooses the sweep file");
    grid->addWidget(buddy_label("Sweep file", sweep_edit, this), 0, 0);
    // The path spans columns 1 and 2. Column 2 gets the only stretch further down, so the path
    // grows with the window while the fields below it, in column 1 alone, do not.
    grid->addWidget(sweep_edit, 0, 1, 1, 2);
    grid->addWidget(choose, 0, 3);

    // A text field can be left empty, which a spin box cannot; plan() reads empty as "no settle
    // time given".
    settle_edit = new QLineEdit(this);
    settle_edit->setObjectName("CHAR_SETTLE");
    settle_edit->setPlaceholderText("auto");
    settle_edit->setAccessibleDescription(
        "Seconds to wait after each write before measuring; empty for two MPPT periods of the slowest "
        "source, at least 1 s");
    settle_edit->setToolTip(settle_edit->accessibleDescription());
    grid->addWidget(buddy_label("Settle (s)", settle_edit, this), 1, 0);
    grid->addWidget(settle_edit, 1, 1);

    windows_spin = new QSpinBox(this);
    windows_spin->setObjectName("CHAR_WINDOWS");
    // The range comes before the value because a spin box clamps setValue to the range it has at
    // that moment, 0 to 99 by default. With a minimum of 1, plan() can take the number without
    // checking for zero.
    windows_spin->setRange(1, MAX_WINDOWS);
    windows_spin->setValue(vyr_monitoring::DEFAULT_CHARACTERISATION_WINDOWS);
    windows_spin->setAccessibleDescription("Windows of 233 ms measured per combination");
    windows_spin->setToolTip(windows_spin->accessibleDescription());
    grid->addWidget(buddy_label("Windows", windows_spin, this), 2, 0);
    grid->addWidget(windows_spin, 2, 1);

    metric_box = new QComboBox(this);
    metric_box->setObjectName("CHAR_METRIC");
    // Texts and names are paired by index, so METRIC_NAMES may not grow past METRIC_TEXTS and both
    // must keep one order. The name is stored as the item's data; metric() reads that back, so the
    // visible text can be reworded freely.
    for (std::size_t i = 0; i < vyr_monitoring::METRIC_NAMES.size(); ++i)
        metric_box->addItem(METRIC_TEXTS[i], vyr_monitoring::METRIC_NAMES[i]);
    // Uses the enum's value as a list index, which holds only while Metric and METRIC_NAMES are in
    // the same order.
    metric_box->setCurrentIndex(static_cast<int>(Metric::HARVESTED));
    metric_box->setAccessibleDescription("What ranks the combinations: an average power over their windows");
    grid->addWidget(buddy_label("Metric", metric_box, this), 3, 0);
    grid->addWidget(metric_box, 3, 1);
    grid->setColumnStretch(2, 1);

    // The callback is looked up when a signal arrives, not here, so the owner can set it after
    // construction or leave it empty.
    const auto plan_changed = [this] {
        if (on_plan_changed) on_plan_changed();
    };
    connect(choose, &QPushButton::clicked, this, [this] { choose_sweep(); });
    // editingFinished comes on Enter or when the focus leaves, not on each keystroke, so a
    // half-typed path is not read and reported as a problem.
    connect(sweep_edit, &QLineEdit::editingFinished, this, plan_changed);
    connect(settle_edit, &QLineEdit::editingFinished, this, plan_changed);
    connect(windows_spin, &QSpinBox::valueChanged, this, plan_changed);
    // The metric has a callback of its own because it only changes how rows are ranked, so the
    // owner can rank finished results again without reading the sweep file.
    connect(metric_box, &QComboBox::currentIndexChanged, this, [this] {
        if (on_metric_changed) on_metric_changed();
    });
}

void CharacterisationForm::choose_sweep() {
    const auto file = dialogs_->ask_open_file(SWEEP_FILES);
    // A cancelled chooser keeps the path and the plan as they were.
    if (!file) return;
    sweep_edit->setText(QString::fromStdString(file->string()));
    // setText does not emit editingFinished, so the change has to be announced by hand.
    if (on_plan_changed) on_plan_changed();
}

// Trimmed, so a field holding only spaces counts as no file for plan() and for the window.
std::filesystem::path CharacterisationForm::sweep_file() const {
    return std::filesystem::path(sweep_edit->text().trimmed().toStdString());
}

// Maps the stored name back to the enum; a name that metric_named does not know falls back to
// HARVESTED, the form's own default.
Metric CharacterisationForm::metric() const {
    return vyr_monitoring::metric_named(metric_box->currentData().toString().toStdString())
        .value_or(Metric::HARVESTED);
}

// Checks in order the file field, the settle text, the YAML and the sweep itself, and returns at
// the first problem. The file is read anew on each call, so an edit on disk counts from the next
// call on.
FormPlan CharacterisationForm::plan() const {
    FormPlan result;
    const auto file = sweep_file();
    if (file.empty()) {
        result.problem = "Choose a sweep file: a configuration file in which the keys to sweep hold lists of values.";
        return result;
    }
    vyr_monitoring::CharacterisationSettings settings;
    const std::string settle = settle_edit->text().trimmed().toStdString();
    // An empty field leaves settle_s at the default of the settings, which stands for each
    // combination's own settle time.
    if (!settle.empty()) {
        const auto seconds = vyr_panels::number_from_text(settle);
        if (!seconds) {
            result.problem = "Settle (s): '" + settle +
                             "' is not a number of seconds. Leave it empty for each combination's own settle time "
                             "(two MPPT periods of its slowest source, at least 1 s).";
            return result;
        }
        settings.settle_s = seconds->as_number();
    }
    settings.windows = windows_spin->value();
    settings.metric = metric();
    vyr_monitoring::CharacterisationCheck check;
    // Errors of reading or checking that are a VyrError become the problem text; any other
    // exception passes through to the caller.
    try {
        // The reader reports keys that occur twice through this list, and the check receives them
        // as repeated keys beside the sweep.
        std::vector<vyri2c::DuplicateKey> duplicates;
        const auto sweep = vyri2c::read_yaml_file(file, duplicates);
        check = vyr_monitoring::check_characterisation(sweep, vyri2c::repeated_keys(duplicates), settings);
    } catch (const vyri2c::VyrError& e) {
        result.problem = vyri2c::describe(e);
        return result;
    }
    // Copied before the outcome is looked at, so the warnings reach the user beside a refusal as
    // well as beside a plan.
    result.notes = check.warnings;
    // A refusal takes precedence over rule breaks. Without either, the last branch counts on
    // check.plan being set and reads it unchecked.
    if (check.refusal) {
        result.problem = *check.refusal;
    } else if (!check.rule_breaks.empty()) {
        result.problem = "The window's interlock rules refuse it:\n" + joined_lines(check.rule_breaks);
    } else {
        // The plan's notes go before the warnings: notes {A} and warnings {B} give {A, B}. This
        // must precede the next line, which moves the plan away.
        result.notes.insert(result.notes.begin(), check.plan->notes.begin(), check.plan->notes.end());
        result.plan = std::move(check.plan);
    }
    return result;
}

}  // namespace vyr_application
