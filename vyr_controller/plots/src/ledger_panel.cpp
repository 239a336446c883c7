// The ledger's rows filled from a run summary, and its capacitance entry.
#include "ledger_panel.hpp"
#include "value_label.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "vyr_controller/plots/quantity_text.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/errors.hpp"

namespace vyr_plots {

namespace {

using vyr_monitoring::Converter;

// Shared by the missed count in refresh() and by the counts that go through set_count(); each goes
// back to an empty style sheet when its count is 0.
const char* const HIGHLIGHT_STYLE = "QLabel { color: white; background: #c62828; font-weight: bold; padding: 0 4px; }";
const char* const BAD_ENTRY_STYLE = "QLineEdit { border: 2px solid #c62828; }";
// A sample with a sign, three digits and a prefixed unit, handed to each value label the panel
// makes. The fixed width taken at the end of the constructor counts on it, so a longer form of
// figure needs a longer sample.
const QString WIDEST = QStringLiteral("-888 mJ");

// The converter indexes the summary's channels, while id is the middle part of two object names:
// SRC1 gives LEDGER_SRC1_J for the energy and LEDGER_SRC1_W for the average.
struct ConverterRow {
    Converter converter;
    const char* label;
    const char* id;
};

// The constructor and refresh() both walk this table, so a row added here gets its labels and its
// figures together. Its order is the order on screen.
constexpr ConverterRow CONVERTER_ROWS[] = {
    {vyr_monitoring::SRC1, "Harvested from SRC1", "SRC1"},
    {vyr_monitoring::SRC2, "Harvested from SRC2", "SRC2"},
    {vyr_monitoring::LOAD, "Delivered to the load", "LOAD"},
    {vyr_monitoring::CHG5V, "Taken from the 5 V charger", "CHG5V"},
};

// Keeps a missing value apart from a real 0, which is shown as a quantity.
QString optional_quantity(const std::optional<double>& value, const QString& unit) {
    return value ? quantity_text(*value, unit) : NO_FIGURE;
}

}  // namespace

// Builds the labels under fixed object names and keeps no pointers to them, since refresh() finds
// them again by name. The rows and the capacitance entry must therefore all exist before refresh()
// is called at the end.
LedgerPanel::LedgerPanel(QWidget* parent) : QGroupBox(QStringLiteral("Energy ledger"), parent) {
    setObjectName(QStringLiteral("ENERGY_LEDGER"));
    setAccessibleName(title());
    grid_ = new QGridLayout(this);
    grid_->setColumnStretch(0, 1);
    grid_->setHorizontalSpacing(12);

    // Spans both figure columns, as a duration has no average beside it.
    add_row(QStringLiteral("Duration"), QStringLiteral("LEDGER_DURATION"), 2);
    auto* energy = new QLabel(QStringLiteral("<b>Energy</b>"), this);
    auto* average = new QLabel(QStringLiteral("<b>Average</b>"), this);
    energy->setAlignment(Qt::AlignRight);
    average->setAlignment(Qt::AlignRight);
    // Read once before either heading is placed: adding the first one raises rowCount(), and the
    // second would land a row lower.
    const int header = grid_->rowCount();
    grid_->addWidget(energy, header, 1);
    grid_->addWidget(average, header, 2);
    for (const ConverterRow& row : CONVERTER_ROWS) {
        const QString id = QStringLiteral("LEDGER_") + QLatin1String(row.id);
        const QString label = QString::fromLatin1(row.label);
        add_row(label, id + QStringLiteral("_J"));
        // add_row() has just appended the converter's row, so rowCount() - 1 is that same row and
        // the average lands beside its energy.
        grid_->addWidget(value_label(id + QStringLiteral("_W"), label + QStringLiteral(", average"), WIDEST, this),
                         grid_->rowCount() - 1, 2);
        // The sum of the sources goes straight after the second one, before the load and the
        // charger.
        if (row.converter == vyr_monitoring::SRC2)
            add_row(QStringLiteral("Harvested in all"), QStringLiteral("LEDGER_HARVESTED_J"));
    }
    add_row(QStringLiteral("Net into storage"), QStringLiteral("LEDGER_NET_J"));

    auto* capacitance_label = new QLabel(QStringLiteral("Storage capacitance (F)"), this);
    capacitance_ = new QLineEdit(this);
    capacitance_->setObjectName(QStringLiteral("STORAGE_CAPACITANCE_F"));
    capacitance_->setAccessibleName(capacitance_label->text());
    capacitance_->setAccessibleDescription(
        QStringLiteral("The storage element's capacitance in farads, to compare the energy its voltage change "
                       "implies with the net"));
    capacitance_->setPlaceholderText(QStringLiteral("e.g. 0.047"));
    capacitance_label->setBuddy(capacitance_);
    // Held in a variable for the same reason as the heading row, so that label and entry share one
    // line.
    const int entry_row = grid_->rowCount();
    grid_->addWidget(capacitance_label, entry_row, 0);
    grid_->addWidget(capacitance_, entry_row, 1, 1, 2);
    // textChanged fires for setText() as well as for typing, so set_capacitance() also comes
    // through here. The ledger is refreshed first, so the callback's owner finds it already up to
    // date.
    QObject::connect(capacitance_, &QLineEdit::textChanged, this, [this] {
        refresh();
        if (on_capacitance_changed) on_capacitance_changed();
    });

    add_row(QStringLiteral("Storage voltage"), QStringLiteral("LEDGER_STORAGE_V"), 2);
    add_row(QStringLiteral("Energy change of the storage (½CV²)"), QStringLiteral("LEDGER_STORAGE_J"));
    add_row(QStringLiteral("Difference from the net"), QStringLiteral("LEDGER_STORAGE_MINUS_NET_J"));
    add_row(QStringLiteral("Windows received"), QStringLiteral("LEDGER_WINDOWS_RECEIVED"));
    add_row(QStringLiteral("Windows expected"), QStringLiteral("LEDGER_WINDOWS_EXPECTED"));
    add_row(QStringLiteral("Windows missed"), QStringLiteral("LEDGER_WINDOWS_MISSED"));
    add_row(QStringLiteral("Windows unreadable"), QStringLiteral("LEDGER_WINDOWS_UNREADABLE"));
    add_row(QStringLiteral("With monitor errors"), QStringLiteral("LEDGER_MONITOR_ERROR_WINDOWS"));
    // An empty row after the last one takes the spare height and keeps the figures together at the
    // top.
    grid_->setRowStretch(grid_->rowCount(), 1);
    // Fills the labels from the default summary before the size hint below is taken.
    refresh();
    // The labels' minimum widths hold any figure, so the ledger never makes the charts jump.
    setFixedWidth(sizeHint().width());
}

// Appends at rowCount(), so the order of the calls is the order of the rows. The id is what
// refresh() later searches for, so the two must agree.
void LedgerPanel::add_row(const QString& label, const QString& id, int columns) {
    const int row = grid_->rowCount();
    grid_->addWidget(new QLabel(label, this), row, 0);
    grid_->addWidget(value_label(id, label, WIDEST, this), row, 1, 1, columns);
}

// An empty entry, text that is no number and a number that checked_capacitance() refuses all give
// nothing. A caller that must tell empty from wrong has to look at the text too, as refresh()
// does.
std::optional<double> LedgerPanel::capacitance() const {
    const QString text = capacitance_->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    // The C locale reads a decimal point whatever the user's system settings, matching the
    // placeholder and what set_capacitance() writes.
    const double farads = QLocale::c().toDouble(text, &ok);
    if (!ok) return std::nullopt;
    try {
        // The range check is left to the monitoring library, so the entry and the summary follow
        // one rule. Just its ValueError becomes an empty result; other exceptions pass through.
        return vyr_monitoring::checked_capacitance(farads);
    } catch (const vyri2c::ValueError&) {
        return std::nullopt;
    }
}

void LedgerPanel::set_capacitance(std::optional<double> farads) {
    // The shortest text that reads back as the same double, so 0.047 appears as 0.047 without
    // trailing digits. If the text changes, the textChanged handler refreshes the ledger and calls
    // on_capacitance_changed.
    capacitance_->setText(farads ? QString::number(*farads, 'g', QLocale::FloatingPointShortest) : QString());
}

void LedgerPanel::show_summary(const vyr_monitoring::RunSummary& summary) {
    // A copy is kept so that a later edit of the capacitance can work out the figures again
    // without a new summary.
    summary_ = summary;
    refresh();
}

void LedgerPanel::refresh() {
    const auto farads = capacitance();
    // Blank text is a valid way to give no capacitance, so spaces alone get no red border, while
    // "abc" does.
    const bool bad_entry = !farads && !capacitance_->text().trimmed().isEmpty();
    capacitance_->setStyleSheet(bad_entry ? QString::fromLatin1(BAD_ENTRY_STYLE) : QString());
    capacitance_->setToolTip(bad_entry ? QStringLiteral("A capacitance is a number of farads above 0.") : QString());
    // Has to come before the storage figures are asked for below, so that they follow the current
    // entry.
    summary_.storage_capacitance_f = farads;

    // The label found is used at once, so each id passed here must be one the constructor created.
    const auto set = [this](const char* id, const QString& text) {
        findChild<QLabel*>(QString::fromLatin1(id))->setText(text);
    };
    set("LEDGER_DURATION", duration_text(summary_.duration_s));
    for (const ConverterRow& row : CONVERTER_ROWS) {
        // An empty channel means the data has no record of this converter: its energy then says so
        // and its average shows no figure. A recorded channel can still lack an average, which
        // optional_quantity() covers.
        const auto& channel = summary_.channels[row.converter];
        const QString id = QStringLiteral("LEDGER_") + QLatin1String(row.id);
        findChild<QLabel*>(id + QStringLiteral("_J"))
            ->setText(channel ? quantity_text(channel->energy_j, QStringLiteral("J")) : NOT_LOGGED);
        findChild<QLabel*>(id + QStringLiteral("_W"))
            ->setText(channel ? optional_quantity(channel->average_w(), QStringLiteral("W")) : NO_FIGURE);
    }
    set("LEDGER_HARVESTED_J", quantity_text(summary_.harvested_j(), QStringLiteral("J")));
    set("LEDGER_NET_J", quantity_text(summary_.net_j(), QStringLiteral("J")));
    // The change is shown when both ends are known; one voltage alone would say nothing about it.
    const auto& start_v = summary_.storage_start_v;
    const auto& end_v = summary_.storage_end_v;
    const auto volts = [](double v) { return quantity_text(v, QStringLiteral("V")); };
    set("LEDGER_STORAGE_V", start_v && end_v ? volts(*start_v) + QStringLiteral(" → ") + volts(*end_v) : NO_FIGURE);
    set("LEDGER_STORAGE_J", optional_quantity(summary_.storage_energy_j(), QStringLiteral("J")));
    set("LEDGER_STORAGE_MINUS_NET_J", optional_quantity(summary_.storage_minus_net_j(), QStringLiteral("J")));
    set("LEDGER_WINDOWS_RECEIVED", QString::number(summary_.windows_received));
    set("LEDGER_WINDOWS_EXPECTED", QString::number(summary_.windows_expected()));
    const std::int64_t missed = summary_.windows_missed();
    QLabel* missed_label = findChild<QLabel*>(QStringLiteral("LEDGER_WINDOWS_MISSED"));
    missed_label->setText(QString::number(missed));
    missed_label->setStyleSheet(missed > 0 ? QString::fromLatin1(HIGHLIGHT_STYLE) : QString());
    // Repeats the highlight as a plain bool, so it can be read without comparing style sheets.
    missed_label->setProperty("highlighted", missed > 0);
    // A data log records neither the monitor's flags nor the windows that could not be read.
    set_count("LEDGER_WINDOWS_UNREADABLE", summary_.unreadable_windows);
    set_count("LEDGER_MONITOR_ERROR_WINDOWS", summary_.monitor_error_windows);
}

// An unknown count shows no figure and no highlight, 0 shows plainly, and 3 shows highlighted. The
// style is set on each call, so a highlight goes away when the count returns to 0 or becomes
// unknown.
void LedgerPanel::set_count(const char* id, const std::optional<std::int64_t>& count) {
    QLabel* label = findChild<QLabel*>(QLatin1String(id));
    label->setText(count ? QString::number(*count) : NO_FIGURE);
    label->setStyleSheet(count && *count > 0 ? QString::fromLatin1(HIGHLIGHT_STYLE) : QString());
    label->setProperty("highlighted", count && *count > 0);
}

}  // namespace vyr_plots
