// Indicators of the chip's status flags, the window's monitor errors and the count of such windows.
#include "chip_status_view.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QStringList>


namespace vyr_application {

namespace {

// Under the title, the six storage and source flags fill two rows of three; the four temperature
// flags follow two by two, so that each line reads "too cold" or "too hot".
constexpr int INDICATOR_COLUMNS = 3;
constexpr int FIRST_FLAG_ROW = 1;
constexpr int FIRST_TEMPERATURE_FLAG = 6;
constexpr int FIRST_TEMPERATURE_ROW = 3;
constexpr int TEMPERATURE_COLUMNS = 2;
// Marks and texts keep a contrast of at least 4.5:1 on the tab's light background.
constexpr const char* ON_COLOUR = "#1565c0";
constexpr const char* ERROR_COLOUR = "#c62828";
constexpr const char* OFF_COLOUR = "#616161";

enum class FlagState { NOT_READ, OFF, ON };

// A filled mark for on, a hollow one for off, a dotted one until a window has been read; the
// names stay legible in every state. Screen readers hear the state as the indicator's description.
void show_flag(QLabel& indicator, FlagState state) {
    const bool on = state == FlagState::ON;
    const char* mark = on ? "\u25CF" : state == FlagState::OFF ? "\u25CB" : "\u25CC";
    indicator.setText(QString("<span style=\"color:%1\">%2</span>&nbsp;%3")
                          .arg(on ? ON_COLOUR : OFF_COLOUR, mark, indicator.accessibleName().toHtmlEscaped()));
    indicator.setAccessibleDescription(state == FlagState::NOT_READ ? "not read" : on ? "on" : "off");
}

QLabel* text_label(QWidget* parent, const std::string& id, Qt::TextFormat format) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString(id));
    label->setTextFormat(format);
    return label;
}

}  // namespace

ChipStatusView::ChipStatusView(QWidget* parent, const vyri2c::VYR58641B& chip, int padx, int pady)
    : QFrame(parent) {
    setObjectName("MONTAB_CHIP_STATUS");
    setFrameShape(QFrame::NoFrame);
    auto* grid = new QGridLayout(this);
    // Flush with the labels of the frames above, which sit in a padded cell and pad their content.
    grid->setContentsMargins(2 * padx + 1, pady, 2 * padx + 1, pady + 1);
    auto* title = new QLabel("Chip status", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, INDICATOR_COLUMNS, Qt::AlignHCenter);
    const auto flags = vyr_monitoring::decode_chip_status(chip, 0, 0, 0).status;
    for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
        auto* indicator = text_label(this, "MONTAB_STATUS_" + flags[i].id, Qt::RichText);
        indicator->setAccessibleName(QString::fromStdString(flags[i].label));
        indicators_.push_back(indicator);
        if (i < FIRST_TEMPERATURE_FLAG) {
            grid->addWidget(indicator, FIRST_FLAG_ROW + i / INDICATOR_COLUMNS, i % INDICATOR_COLUMNS);
        } else {
            const int t = i - FIRST_TEMPERATURE_FLAG;
            grid->addWidget(indicator, FIRST_TEMPERATURE_ROW + t / TEMPERATURE_COLUMNS, t % TEMPERATURE_COLUMNS);
        }
    }
    const int next_row = grid->rowCount();
    monitor_errors_ = text_label(this, "MONTAB_MONITOR_ERRORS", Qt::RichText);
    grid->addWidget(monitor_errors_, next_row, 0, 1, INDICATOR_COLUMNS);
    error_windows_ = text_label(this, "MONTAB_MONITOR_ERROR_WINDOWS", Qt::PlainText);
    grid->addWidget(error_windows_, next_row + 1, 0, 1, INDICATOR_COLUMNS);
    clear();
}

void ChipStatusView::clear() {
    for (auto* indicator : indicators_) show_flag(*indicator, FlagState::NOT_READ);
    monitor_errors_->setText("Monitor errors: not read");
    error_windows_->setText("Windows with monitor errors: 0 of 0");
}

void ChipStatusView::show_status(const vyr_monitoring::ChipStatus& status, int error_windows, int windows) {
    for (std::size_t i = 0; i < indicators_.size(); ++i)
        show_flag(*indicators_[i], status.status[i].on ? FlagState::ON : FlagState::OFF);
    QStringList errors;
    for (const auto& flag : status.monitor_errors)
        if (flag.on) errors << QString::fromStdString(flag.label).toHtmlEscaped();
    monitor_errors_->setText(errors.isEmpty() ? QString("Monitor errors: none")
                                              : QString("Monitor errors: <b style=\"color:%1\">%2</b>")
                                                    .arg(ERROR_COLOUR, errors.join(", ")));
    error_windows_->setText(QString("Windows with monitor errors: %1 of %2").arg(error_windows).arg(windows));
}

}  // namespace vyr_application
