// The markers' table filled from the span's statistics or from a lone marker's window.
#include "marker_panel.hpp"
#include "value_label.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "vyr_controller/plots/quantity_text.hpp"

namespace vyr_plots {

namespace {

using vyr_monitoring::SpanChannel;

const QString WIDEST = QStringLiteral("-888 mW");
const QString HINT = QStringLiteral(
    "Click a chart for marker A, again for B; another click moves the nearer one. Drag to move; Delete or "
    "Escape clears.");

// The order must follow SpanChannel, because a row number also indexes the channel names and the
// statistics' channels and is compared with CHG5V. The size is fixed by SPAN_CHANNEL_COUNT, so a
// channel added there without an id here would leave a null pointer.
constexpr std::array<const char*, vyr_monitoring::SPAN_CHANNEL_COUNT> ROW_IDS = {"SRC1", "SRC2", "LOAD", "CHG5V",
                                                                                 "HARVESTED"};
// The position is the column number show_channel() writes to, from 0 for the average to 4 for the
// windows, and SPAN_HEADERS must keep the same order.
constexpr std::array<const char*, 5> COLUMN_IDS = {"AVERAGE", "MIN", "MAX", "ENERGY", "WINDOWS"};
constexpr std::array<const char*, 5> SPAN_HEADERS = {"Average", "Minimum", "Maximum", "Energy", "Windows"};

// One line of the list beside the table; id is the value label's object name, by which set_cell()
// reaches it.
struct Fact {
    const char* id;
    const char* label;
};

// The constructor lays these out and show_nothing() resets them all. The other methods spell the
// ids out as literals, so a renamed id has to change there too.
constexpr std::array<Fact, 7> FACTS = {{{"MARKER_A", "Marker A"},
                                        {"MARKER_B", "Marker B"},
                                        {"MARKER_DURATION", "Duration"},
                                        {"MARKER_STORAGE_A", "Storage at A"},
                                        {"MARKER_STORAGE_B", "Storage at B"},
                                        {"MARKER_STORAGE_CHANGE", "Storage change"},
                                        {"MARKER_MONITOR_ERRORS", "With monitor errors"}}};

// Row 0 and column 1 give MARKER_SRC1_MIN, the name under which the constructor creates the cell
// and the show methods find it.
QString cell_id(std::size_t row, std::size_t column) {
    return QStringLiteral("MARKER_%1_%2").arg(QLatin1String(ROW_IDS[row]), QLatin1String(COLUMN_IDS[column]));
}

QString header_id(std::size_t column) { return QStringLiteral("MARKER_HEADER_") + QLatin1String(COLUMN_IDS[column]); }

QString optional_quantity(const std::optional<double>& value, const QString& unit) {
    return value ? quantity_text(*value, unit) : NO_FIGURE;
}

// One decimal, so 12.34 reads "12.3 s"; a marker that is not set shows no figure.
QString marker_time(const std::optional<double>& t) {
    return t ? QStringLiteral("%1 s").arg(*t, 0, 'f', 1) : NO_FIGURE;
}

}  // namespace

// Creates each label once; later calls change texts and never the layout. Cells are found by
// object name, while the two buttons are kept as members because the show methods switch them on
// and off.
MarkerPanel::MarkerPanel(QWidget* parent) : QGroupBox(QStringLiteral("Markers"), parent) {
    setObjectName(QStringLiteral("MARKER_PANEL"));
    setAccessibleName(title());
    auto* root = new QVBoxLayout(this);
    auto* hint = new QLabel(HINT, this);
    hint->setObjectName(QStringLiteral("MARKER_HINT"));
    hint->setWordWrap(true);
    root->addWidget(hint);
    auto* row = new QHBoxLayout;
    root->addLayout(row);

    table_ = new QGridLayout;
    table_->setHorizontalSpacing(14);
    table_->setVerticalSpacing(2);
    table_->addWidget(new QLabel(QStringLiteral("<b>Channel</b>"), this), 0, 0);
    for (std::size_t c = 0; c < COLUMN_IDS.size(); ++c) {
        // Left without text here, since the headings depend on what is shown; set_headers() fills
        // them in from show_nothing() below.
        auto* header = new QLabel(this);
        header->setObjectName(header_id(c));
        header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->addWidget(header, 0, static_cast<int>(c) + 1);
    }
    for (std::size_t r = 0; r < ROW_IDS.size(); ++r) {
        const QString name = QString::fromLatin1(vyr_monitoring::SPAN_CHANNEL_NAMES[r]);
        // Grid row 0 holds the headings and column 0 the channel names, so cell (r, c) sits at (r
        // + 1, c + 1).
        table_->addWidget(new QLabel(name, this), static_cast<int>(r) + 1, 0);
        for (std::size_t c = 0; c < COLUMN_IDS.size(); ++c)
            table_->addWidget(value_label(cell_id(r, c), name + QStringLiteral(", ") + SPAN_HEADERS[c], WIDEST, this),
                              static_cast<int>(r) + 1, static_cast<int>(c) + 1);
    }
    row->addLayout(table_);
    row->addSpacing(24);

    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(14);
    facts->setVerticalSpacing(2);
    for (std::size_t i = 0; i < FACTS.size(); ++i) {
        const QString label = QString::fromLatin1(FACTS[i].label);
        facts->addWidget(new QLabel(label, this), static_cast<int>(i), 0);
        facts->addWidget(value_label(QString::fromLatin1(FACTS[i].id), label, WIDEST, this), static_cast<int>(i), 1);
    }
    row->addLayout(facts);
    row->addStretch(1);

    auto* buttons = new QVBoxLayout;
    copy_ = new QPushButton(QStringLiteral("Copy"), this);
    copy_->setObjectName(QStringLiteral("MARKER_COPY"));
    copy_->setAccessibleName(copy_->text());
    copy_->setAccessibleDescription(
        QStringLiteral("Puts the table between the markers on the clipboard, to paste into a spreadsheet as cells"));
    clear_ = new QPushButton(QStringLiteral("Clear markers"), this);
    clear_->setObjectName(QStringLiteral("MARKER_CLEAR"));
    clear_->setAccessibleName(clear_->text());
    clear_->setAccessibleDescription(QStringLiteral("Removes both markers (also Delete or Escape)"));
    buttons->addWidget(copy_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    row->addLayout(buttons);
    // The callback is looked at on each click, so the owner may set it after construction, and a
    // click without one does nothing.
    QObject::connect(copy_, &QPushButton::clicked, this, [this] {
        if (on_copy) on_copy();
    });
    QObject::connect(clear_, &QPushButton::clicked, this, [this] {
        if (on_clear) on_clear();
    });
    // Must come last, as it writes to the headings, cells and facts and disables both buttons.
    show_nothing();
}

// Gives null for an unknown id, and set_cell() uses the result at once, so ids must come from the
// names the constructor set.
QLabel* MarkerPanel::cell(const QString& id) const { return findChild<QLabel*>(id); }

void MarkerPanel::set_cell(const QString& id, const QString& text) { cell(id)->setText(text); }

// Stores the flags and leaves the cells as they are. Call it before the next show method, which
// then words a missing column as not logged.
void MarkerPanel::set_recorded(bool charger, bool monitor_errors) {
    charger_recorded_ = charger;
    errors_recorded_ = monitor_errors;
}

// A span has all five columns; a lone marker's window has a power only.
void MarkerPanel::set_headers(bool span) {
    for (std::size_t c = 0; c < COLUMN_IDS.size(); ++c) {
        // The span's headings come from the table; for a lone marker column 0 becomes "Power" and
        // the other four are blanked.
        const QString text = span ? QString::fromLatin1(SPAN_HEADERS[c]) : c == 0 ? QStringLiteral("Power") : QString();
        cell(header_id(c))->setText(text.isEmpty() ? text : QStringLiteral("<b>%1</b>").arg(text));
    }
}

void MarkerPanel::set_markers(const std::optional<double>& a, const std::optional<double>& b) {
    set_cell(QStringLiteral("MARKER_A"), marker_time(a));
    set_cell(QStringLiteral("MARKER_B"), marker_time(b));
}

// Restores the span headings as well, since a lone marker may have left "Power" behind. With no
// marker set there is nothing to copy or to clear, so both buttons go off.
void MarkerPanel::show_nothing() {
    set_headers(true);
    for (std::size_t r = 0; r < ROW_IDS.size(); ++r)
        for (std::size_t c = 0; c < COLUMN_IDS.size(); ++c) set_cell(cell_id(r, c), NO_FIGURE);
    for (const Fact& fact : FACTS) set_cell(QString::fromLatin1(fact.id), NO_FIGURE);
    copy_->setEnabled(false);
    clear_->setEnabled(false);
}

// The statistics of an instant carry its time and storage voltage in their A fields whichever
// marker it is, so this method moves them to the marker's own cells.
void MarkerPanel::show_window(Marker marker, const vyr_monitoring::SpanStatistics& instant) {
    set_headers(false);
    for (std::size_t r = 0; r < ROW_IDS.size(); ++r) {
        // The recorded flag decides this and not a missing average, which can also mean that the
        // channel has no window at this instant.
        const bool recorded = r != static_cast<std::size_t>(SpanChannel::CHG5V) || charger_recorded_;
        set_cell(cell_id(r, 0),
                 recorded ? optional_quantity(instant.channels[r].average_w, QStringLiteral("W")) : NOT_LOGGED);
        // Blanks the columns a lone marker does not use, so that figures from an earlier span do
        // not stay beside the power.
        for (std::size_t c = 1; c < COLUMN_IDS.size(); ++c) set_cell(cell_id(r, c), QString());
    }
    const bool at_a = marker == Marker::A;
    const std::optional<double> t = instant.t_a;
    // For B alone at 12.3 s, A shows no figure and B shows "12.3 s".
    set_markers(at_a ? t : std::nullopt, at_a ? std::nullopt : t);
    set_cell(QStringLiteral("MARKER_DURATION"), NO_FIGURE);
    const QString storage = optional_quantity(instant.storage_a_v, QStringLiteral("V"));
    set_cell(QStringLiteral("MARKER_STORAGE_A"), at_a ? storage : NO_FIGURE);
    set_cell(QStringLiteral("MARKER_STORAGE_B"), at_a ? NO_FIGURE : storage);
    set_cell(QStringLiteral("MARKER_STORAGE_CHANGE"), NO_FIGURE);
    set_cell(QStringLiteral("MARKER_MONITOR_ERRORS"), NO_FIGURE);
    // Copying takes the table between two markers, so it stays off, while a lone marker can
    // already be cleared.
    copy_->setEnabled(false);
    clear_->setEnabled(true);
}

// Fills one row of a span. An unrecorded charger says so in its first column and has the rest
// blanked, so that it does not read as a charger that moved nothing.
void MarkerPanel::show_channel(std::size_t row, const vyr_monitoring::SpanChannelFigures& figures) {
    if (row == static_cast<std::size_t>(SpanChannel::CHG5V) && !charger_recorded_) {
        set_cell(cell_id(row, 0), NOT_LOGGED);
        for (std::size_t c = 1; c < COLUMN_IDS.size(); ++c) set_cell(cell_id(row, c), QString());
        return;
    }
    const QString watts = QStringLiteral("W");
    set_cell(cell_id(row, 0), optional_quantity(figures.average_w, watts));
    set_cell(cell_id(row, 1), optional_quantity(figures.min_w, watts));
    set_cell(cell_id(row, 2), optional_quantity(figures.max_w, watts));
    // The energy is a plain number and cannot say that it is missing, so the window count decides:
    // without windows no figure is shown, instead of an energy of 0.
    set_cell(cell_id(row, 3), figures.windows > 0 ? quantity_text(figures.energy_j, QStringLiteral("J")) : NO_FIGURE);
    set_cell(cell_id(row, 4), QString::number(figures.windows));
}

// Writes each cell and each fact again, so nothing is left from a lone marker or an earlier span.
void MarkerPanel::show_span(const vyr_monitoring::SpanStatistics& statistics) {
    set_headers(true);
    for (std::size_t r = 0; r < ROW_IDS.size(); ++r) show_channel(r, statistics.channels[r]);
    set_markers(statistics.t_a, statistics.t_b);
    set_cell(QStringLiteral("MARKER_DURATION"), duration_text(statistics.duration_s()));
    set_cell(QStringLiteral("MARKER_STORAGE_A"), optional_quantity(statistics.storage_a_v, QStringLiteral("V")));
    set_cell(QStringLiteral("MARKER_STORAGE_B"), optional_quantity(statistics.storage_b_v, QStringLiteral("V")));
    set_cell(QStringLiteral("MARKER_STORAGE_CHANGE"),
             optional_quantity(statistics.storage_change_v(), QStringLiteral("V")));
    // Data without monitor flags must not show a count of 0, which would read as a run without
    // errors.
    set_cell(QStringLiteral("MARKER_MONITOR_ERRORS"),
             errors_recorded_ ? QString::number(statistics.monitor_error_windows) : NOT_LOGGED);
    copy_->setEnabled(true);
    clear_->setEnabled(true);
}

}  // namespace vyr_plots
