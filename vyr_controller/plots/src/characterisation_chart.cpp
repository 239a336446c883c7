// The characterisation chart: category axes labelled at the swept values and at SI ticks.
#include "vyr_controller/plots/characterisation_chart.hpp"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "chart_export.hpp"
#include "vyri2c/core/si_format.hpp"

namespace vyr_plots {

namespace {

using vyr_monitoring::CombinationRow;

// What a sweep without lists is charted at.
constexpr const char* SINGLE_COMBINATION = "the file's settings";
const QColor BEST_COLOUR(0xc6, 0x28, 0x28);
const QColor INVALID_COLOUR(0x9e, 0x9e, 0x9e);
// A line series draws its points at twice this diameter, a scatter series at it.
constexpr double POINT_SIZE = 4.5;
// A line's points come out 9 across (twice 4.5), so a ring of 18 leaves the point visible inside
// it.
constexpr double RING_SIZE = 18;
// Only a request: applyNiceNumbers() may settle on another count.
constexpr int VALUE_TICKS = 6;

// The text is both the axis label and the key into the positions, so every lookup there has to go
// through this function.
std::string first_key_text(const CombinationRow& row) {
    return row.swept.empty() ? SINGLE_COMBINATION : row.swept.front().str();
}

// Names the line a row belongs to. Keys a, b and c with values 1, 2 and 3 give "b 2, c 3"; a sweep
// of one key gives an empty text, and show_rows() then uses the metric's name.
std::string other_keys_text(const std::vector<std::string>& keys, const CombinationRow& row) {
    std::string text;
    for (std::size_t i = 1; i < keys.size() && i < row.swept.size(); ++i)
        text += (text.empty() ? "" : ", ") + keys[i] + " " + row.swept[i].str();
    return text;
}

// The first key's values along the axis: at their numbers when all are numbers, else one step
// apart in the order the sweep reaches them.
std::map<std::string, double> key_positions(const std::vector<CombinationRow>& rows) {
    // One row without a swept value, or with one that is no number, puts the whole axis in steps.
    const bool numeric = std::all_of(rows.begin(), rows.end(), [](const CombinationRow& row) {
        return !row.swept.empty() && row.swept.front().is_number();
    });
    std::map<std::string, double> at;
    for (const auto& row : rows) {
        const std::string text = first_key_text(row);
        if (at.contains(text)) continue;
        // The size is taken before the insertion, so new texts get 0, 1, 2 and so on. Repeated
        // texts were skipped above and keep their first position.
        at.emplace(text, numeric ? row.swept.front().as_number() : static_cast<double>(at.size()));
    }
    return at;
}

// The labels come as a list of their own, so removing categories does not disturb the loop.
void clear_categories(QCategoryAxis& axis) {
    for (const QString& label : axis.categoriesLabels()) axis.remove(label);
}

void fill_key_axis(QCategoryAxis& axis, const std::string& title, const std::map<std::string, double>& positions) {
    clear_categories(axis);
    axis.setTitleText(QString::fromStdString(title));
    std::vector<std::pair<double, std::string>> ticks;
    for (const auto& [text, x] : positions) ticks.emplace_back(x, text);
    // The map is ordered by text, where "10" comes before "2". The axis ignores a category whose
    // end is not above the previous one, so the ticks must be appended in rising order.
    std::sort(ticks.begin(), ticks.end());
    if (ticks.empty()) return;
    const double span = ticks.back().first - ticks.front().first;
    // Values from 0 to 100 give an axis from -8 to 108. A single value has no span and gets 0.5 on
    // either side.
    const double pad = span > 0 ? span * 0.08 : 0.5;
    axis.setStartValue(ticks.front().first - pad);
    for (const auto& [x, text] : ticks) axis.append(QString::fromStdString(text), x);
    axis.setRange(ticks.front().first - pad, ticks.back().first + pad);
}

// Ticks at round values between the lowest and highest point, each labelled with as many
// digits as tell it from its neighbours.
void fill_metric_axis(QCategoryAxis& axis, const std::string& title, std::optional<std::pair<double, double>> extent) {
    clear_categories(axis);
    axis.setTitleText(QString::fromStdString(title));
    // Without any finite value the axis covers 0 to 0.001 before padding.
    auto [low, high] = extent.value_or(std::pair{0.0, 1e-3});
    // When all values are equal the padding comes from the value itself: 0.5 gives 0.45 to 0.55.
    // The floor of 1e-9 keeps the range from collapsing when they are all 0.
    const double pad = high > low ? (high - low) * 0.1 : std::max(std::abs(high) * 0.1, 1e-9);
    axis.setTickCount(VALUE_TICKS);
    axis.setRange(low - pad, high + pad);
    axis.applyNiceNumbers();
    // Rounding to nice numbers changes the range and perhaps the tick count, so both are read back
    // before the labels are placed.
    const double min = axis.min();
    const double max = axis.max();
    // At least two ticks, or the step below would divide by zero.
    const int count = std::max(2, axis.tickCount());
    const double step = (max - min) / (count - 1);
    axis.setStartValue(min);
    for (int i = 0; i < count; ++i) {
        // Computed from the index rather than by adding the step up, so rounding errors do not
        // accumulate.
        const double tick = min + i * step;
        axis.append(QString::fromStdString(vyri2c::si_tick_format(tick, "W", step)), tick);
    }
    axis.setRange(min, max);
}

// Both fill functions pass a tick's value as the end of its category, so the label must sit at
// that value and not in the middle of the category.
QCategoryAxis* labelled_axis() {
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    return axis;
}

// The fill is transparent so that the point under the ring shows through. The caller owns the
// series until it is added to a chart.
QScatterSeries* ring_series(const char* name, const QColor& colour) {
    auto* rings = new QScatterSeries;
    rings->setName(name);
    rings->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    rings->setMarkerSize(RING_SIZE);
    rings->setColor(Qt::transparent);
    rings->setPen(QPen(colour, 2.5));
    return rings;
}

}  // namespace

CharacterisationChart::CharacterisationChart(QWidget* parent)
    : QChartView(new QChart, parent), key_axis_(labelled_axis()), metric_axis_(labelled_axis()) {
    setObjectName(QStringLiteral("CHAR_CHART"));
    setAccessibleName(QStringLiteral("Characterisation chart"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->setBackgroundRoundness(0);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    // Kept for the chart's life: axes removed and made afresh leave stale labels behind.
    chart()->addAxis(key_axis_, Qt::AlignBottom);
    chart()->addAxis(metric_axis_, Qt::AlignLeft);
    // Gives the empty chart its axis titles and a default power range before any sweep is shown.
    show_rows({}, {}, vyr_monitoring::Metric::HARVESTED);
}

void CharacterisationChart::show_rows(const std::vector<std::string>& swept_keys,
                                      const std::vector<CombinationRow>& rows, vyr_monitoring::Metric metric) {
    QChart& chart = *this->chart();
    // This deletes the old series too, while the axes stay and are refilled below.
    chart.removeAllSeries();

    const auto positions = key_positions(rows);
    std::optional<std::pair<double, double>> extent;
    for (const auto& row : rows) {
        const double y = row.metric(metric);
        // A value that is not finite must not enter the extent, since the axis range is calculated
        // from it.
        if (!std::isfinite(y)) continue;
        extent = extent ? std::pair{std::min(extent->first, y), std::max(extent->second, y)} : std::pair{y, y};
    }
    const std::string metric_title = std::string(vyr_monitoring::metric_name(metric)) + " (average power)";
    fill_key_axis(*key_axis_, swept_keys.empty() ? "Combination" : swept_keys.front(), positions);
    fill_metric_axis(*metric_axis_, metric_title, extent);

    // A line per combination of the other keys, in the order the sweep reaches them.
    std::vector<std::pair<std::string, std::vector<QPointF>>> lines;
    // Collected during the loop but attached only after the lines. Until then it belongs to this
    // function.
    auto* invalid = ring_series(INVALID_SERIES, INVALID_COLOUR);
    for (const auto& row : rows) {
        const QPointF point(positions.at(first_key_text(row)), row.metric(metric));
        const std::string name = other_keys_text(swept_keys, row);
        // A linear search in a vector keeps the lines in the order they first appear, which a map
        // sorted by name would lose.
        auto line = std::find_if(lines.begin(), lines.end(), [&name](const auto& l) { return l.first == name; });
        if (line == lines.end()) line = lines.insert(lines.end(), {name, {}});
        line->second.push_back(point);
        // An invalid row stays a point of its line and gets a ring in addition.
        if (!row.valid()) invalid->append(point);
    }
    // The series joins the chart first, as axes can be attached only to a series that is in one.
    // The chart then owns it.
    const auto attach = [&](QXYSeries* series) {
        chart.addSeries(series);
        series->attachAxis(key_axis_);
        series->attachAxis(metric_axis_);
    };
    for (auto& [name, points] : lines) {
        // The line has to run from left to right whatever the sweep's order. The stable sort keeps
        // points at the same position in the order of the rows.
        std::stable_sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(name.empty() ? vyr_monitoring::metric_name(metric) : name));
        series->append(QList<QPointF>(points.begin(), points.end()));
        attach(series);
        series->setPointsVisible(true);
        series->setMarkerSize(POINT_SIZE);
    }
    // An empty series would still get a legend entry, so it is deleted instead of attached.
    if (invalid->count() > 0) {
        attach(invalid);
    } else {
        delete invalid;
    }
    // best_row() gives an index into rows, or nothing, and then no ring is drawn. This ring is
    // attached last, after the lines and the invalid rings.
    if (const auto best = vyr_monitoring::best_row(rows, metric)) {
        auto* ring = ring_series(BEST_SERIES, BEST_COLOUR);
        ring->append(positions.at(first_key_text(rows[*best])), rows[*best].metric(metric));
        attach(ring);
    }
}

void CharacterisationChart::export_to(const std::filesystem::path& file) { export_charts({this}, file); }

}  // namespace vyr_plots
