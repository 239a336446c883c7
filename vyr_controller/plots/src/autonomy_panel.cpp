// The autonomy panel's choices and the estimate it shows.
#include "autonomy_panel.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "vyr_controller/plots/quantity_text.hpp"

namespace vyr_plots {

namespace {

const QString NONE = QStringLiteral("—");
// The selector limits the red border to the line edit itself. The tolerance handler sets this
// sheet on a bad entry and an empty one on a good entry, which brings the usual look back.
const char* const BAD_ENTRY_STYLE = "QLineEdit { border: 2px solid #c62828; }";
// One week: 24 * 60 * 7 = 10080 minutes.
constexpr int MOST_MINUTES = 24 * 60 * 7;

}  // namespace

AutonomyPanel::AutonomyPanel(QWidget* parent) : QGroupBox(QStringLiteral("Autonomy"), parent) {
    setObjectName(QStringLiteral("AUTONOMY_PANEL"));
    setAccessibleName(title());
    // Giving the layout its parent installs it on the group box. It has to exist before the first
    // add_row(), which appends to it.
    grid_ = new QGridLayout(this);
    grid_->setColumnStretch(1, 1);
    grid_->setHorizontalSpacing(12);

    auto* span_label = new QLabel(QStringLiteral("Span"), this);
    span_ = new QComboBox(this);
    span_->setObjectName(QStringLiteral("AUTONOMY_SPAN"));
    span_->setAccessibleName(span_label->text());
    span_->setAccessibleDescription(QStringLiteral("The part of the run whose net power the estimate uses"));
    // The last minutes first: the present trend, and cheap to follow however long the run.
    span_->addItem(QStringLiteral("Last minutes"), static_cast<int>(AutonomySpan::LAST_MINUTES));
    // Each entry carries its enum value as item data, and span_choice() reads that rather than the
    // index, so the entries can be reordered freely.
    span_->addItem(QStringLiteral("Whole run"), static_cast<int>(AutonomySpan::WHOLE_RUN));
    span_->addItem(QStringLiteral("Markers A to B"), static_cast<int>(AutonomySpan::MARKERS));
    span_label->setBuddy(span_);
    minutes_ = new QSpinBox(this);
    minutes_->setObjectName(QStringLiteral("AUTONOMY_MINUTES"));
    minutes_->setAccessibleName(QStringLiteral("Minutes of the span"));
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment.
    minutes_->setRange(1, MOST_MINUTES);
    minutes_->setValue(DEFAULT_MINUTES);
    minutes_->setSuffix(QStringLiteral(" min"));
    auto* span_row = new QHBoxLayout;
    span_row->addWidget(span_, 1);
    span_row->addWidget(minutes_);
    grid_->addWidget(span_label, 0, 0);
    grid_->addLayout(span_row, 0, 1);

    auto* tolerance_label = new QLabel(QStringLiteral("Energy-neutral within"), this);
    // The starting text is a valid entry, so neutral_tolerance() gives 0.01 before the user has
    // typed anything.
    tolerance_ = new QLineEdit(QStringLiteral("1"), this);
    tolerance_->setObjectName(QStringLiteral("AUTONOMY_TOLERANCE_PERCENT"));
    tolerance_->setAccessibleName(tolerance_label->text());
    tolerance_->setAccessibleDescription(
        QStringLiteral("A net power below this percentage of the harvested power counts as energy-neutral"));
    tolerance_->setMaximumWidth(tolerance_->fontMetrics().horizontalAdvance(QStringLiteral("88.888")) + 16);
    tolerance_label->setBuddy(tolerance_);
    auto* tolerance_row = new QHBoxLayout;
    tolerance_row->addWidget(tolerance_);
    tolerance_row->addWidget(new QLabel(QStringLiteral("% of harvested"), this), 1);
    grid_->addWidget(tolerance_label, 1, 0);
    grid_->addLayout(tolerance_row, 1, 1);

    // Rows 0 and 1 hold the entries, so these three land in rows 2, 3 and 4, and the estimate
    // below them takes row 5 across both columns.
    span_text_ = add_row(QStringLiteral("Over"), QStringLiteral("AUTONOMY_SPAN_TEXT"));
    net_ = add_row(QStringLiteral("Net power"), QStringLiteral("AUTONOMY_NET"));
    storage_ = add_row(QStringLiteral("Storage at the end"), QStringLiteral("AUTONOMY_STORAGE"));
    estimate_ = new QLabel(NONE, this);
    estimate_->setObjectName(QStringLiteral("AUTONOMY_ESTIMATE"));
    estimate_->setAccessibleName(QStringLiteral("Autonomy estimate"));
    estimate_->setWordWrap(true);
    estimate_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = estimate_->font();
    bold.setBold(true);
    // A font may be sized in pixels rather than points (its point size is then -1).
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
    else
        bold.setPixelSize(qRound(bold.pixelSize() * 1.15));
    estimate_->setFont(bold);
    grid_->addWidget(estimate_, grid_->rowCount(), 0, 1, 2);

    // on_changed is looked up at each call, so the owner may set it after construction. Without
    // the check, calling it while empty would throw std::bad_function_call.
    const auto changed = [this] {
        if (on_changed) on_changed();
    };
    // Connected after the entries are filled, so building the panel reports no change. The minutes
    // start enabled, which agrees with the first entry, Last minutes.
    QObject::connect(span_, &QComboBox::currentIndexChanged, this, [this, changed] {
        minutes_->setEnabled(span_choice() == AutonomySpan::LAST_MINUTES);
        changed();
    });
    QObject::connect(minutes_, &QSpinBox::valueChanged, this, changed);
    // A bad entry is reported as well as a good one, so that the owner can replace an estimate
    // made with the earlier tolerance.
    QObject::connect(tolerance_, &QLineEdit::textChanged, this, [this, changed] {
        const bool bad = !neutral_tolerance();
        tolerance_->setStyleSheet(bad ? QString::fromLatin1(BAD_ENTRY_STYLE) : QString());
        tolerance_->setToolTip(bad ? BAD_TOLERANCE_TEXT : QString());
        changed();
    });
}

// Appends a row with a caption and a value label that starts as a dash, and returns the value
// label for later updates. The panel owns both labels as their parent.
QLabel* AutonomyPanel::add_row(const QString& label, const QString& id) {
    // Read before anything is added: the count of rows so far is the index of the next free one.
    const int row = grid_->rowCount();
    auto* value = new QLabel(NONE, this);
    value->setObjectName(id);
    value->setAccessibleName(label);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid_->addWidget(new QLabel(label, this), row, 0, Qt::AlignTop);
    grid_->addWidget(value, row, 1);
    return value;
}

AutonomySpan AutonomyPanel::span_choice() const { return static_cast<AutonomySpan>(span_->currentData().toInt()); }

double AutonomyPanel::minutes() const { return minutes_->value(); }

// Parsed in the C locale, so the decimal separator is a point whatever the user's settings. "1"
// gives 0.01 and "0" gives 0, which is valid; an empty text, a word or "-1" gives nothing. The
// finite check is needed beside the sign check, since NaN is not below 0.
std::optional<double> AutonomyPanel::neutral_tolerance() const {
    bool ok = false;
    const double percent = QLocale::c().toDouble(tolerance_->text().trimmed(), &ok);
    if (!ok || !std::isfinite(percent) || percent < 0) return std::nullopt;
    return percent / 100;
}

// Only the displayed start is raised to 0; the duration keeps the true length. A span from -0.1 to
// 60 is shown as 0.0 s to 60.0 s, with the duration of 60.1 s.
void AutonomyPanel::set_span(std::optional<TimeRange> span) {
    // The run's first window may have begun a moment before its clock started: "0.0 s", not "-0.1 s".
    span_text_->setText(span ? QStringLiteral("%1, %2 s to %3 s")
                                   .arg(duration_text(span->t1 - span->t0))
                                   .arg(std::max(span->t0, 0.0), 0, 'f', 1)
                                   .arg(span->t1, 0, 'f', 1)
                             : NONE);
}

void AutonomyPanel::show_estimate(TimeRange span, const AutonomyFigures& figures,
                                  const StorageThresholds& thresholds) {
    set_span(span);
    net_->setText(QString::fromStdString(vyr_monitoring::net_power_text(figures.net)));
    const auto volts = [](double v) { return quantity_text(v, QStringLiteral("V")); };
    // The three voltages go through one arg() call, which replaces all the places in a single
    // pass.
    storage_->setText(QStringLiteral("%1 (VOVCH %2, VOVDIS %3)")
                          .arg(volts(figures.storage_v), volts(thresholds.vovch), volts(thresholds.vovdis)));
    estimate_->setText(QString::fromStdString(vyr_monitoring::autonomy_text(figures.estimate)));
}

// Net power and storage go back to dashes, so that figures of an earlier estimate do not stand
// beside the reason why there is none now.
void AutonomyPanel::show_missing(std::optional<TimeRange> span, const QString& what) {
    set_span(span);
    net_->setText(NONE);
    storage_->setText(NONE);
    estimate_->setText(what);
}

}  // namespace vyr_plots
