// A chart's axes, lines, plot area and pointer cursor.
#include "chart_pane.hpp"

#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "vyri2c/core/si_format.hpp"

namespace vyr_plots {

namespace {

constexpr int GAP = 6;
// The widest label the value axes write: a tick that needs five digits to differ from the next.
const QString WIDEST_VALUE_LABEL = QStringLiteral("-888.88 mW");
// More ticks than any plot area has room for: the axis is between two ranges.
constexpr double MOST_TICKS = 1000;
// The time axis' label steps, in seconds: minutes and hours rather than 1-2-5 where the span is
// long enough for them; beyond a day, whole days.
constexpr std::array<double, 25> TIME_STEPS = {0.01, 0.02,  0.05,  0.1,   0.2,   0.5,   1,     2,     5,
                                               10,   15,    30,    60,    120,   300,   600,   900,   1800,
                                               3600, 7200, 10800, 14400, 21600, 43200, 86400};
// About this many pixels between two time labels, and between two value labels.
constexpr double PIXELS_PER_TIME_LABEL = 90;
constexpr double PIXELS_PER_VALUE_LABEL = 45;
// The log axis' decades when there is nothing positive to show.
constexpr double EMPTY_LOG_LOW = 1e-6;
constexpr double EMPTY_LOG_HIGH = 1;
// The marks sit this fraction of the value axis above its floor, whole within the plot area.
constexpr double MARK_HEIGHT = 0.03;
constexpr double MARK_SIZE = 7;
const QColor MARK_COLOUR(0xc6, 0x28, 0x28);
const QString MARKS_NAME = QStringLiteral("Monitor error");
const QColor MARKER_COLOUR(0x26, 0x32, 0x38);
constexpr double MARKER_WIDTH = 1.5;

double time_step(double span, double pixels) {
    const double wanted = span / std::max(2.0, pixels / PIXELS_PER_TIME_LABEL);
    for (double step : TIME_STEPS)
        if (step >= wanted) return step;
    return std::ceil(wanted / TIME_STEPS.back()) * TIME_STEPS.back();
}

// The smallest of 1, 2 and 5 times a power of ten that is at least wanted.
double value_step(double wanted) {
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * decade >= wanted) return factor * decade;
    return 10 * decade;
}

// Qt Charts makes a graphics item per tick at every change: between the two calls the axis must
// not hold a large range at a small interval, which would mean thousands of ticks.
void set_ticks(QValueAxis& axis, double low, double high, double step) {
    if (step >= axis.tickInterval()) {
        axis.setTickInterval(step);
        axis.setRange(low, high);
    } else {
        axis.setRange(low, high);
        axis.setTickInterval(step);
    }
}

QAbstractAxis* value_axis(bool log, const QString& title) {
    QAbstractAxis* axis = nullptr;
    if (log) {
        auto* log_axis = new QLogValueAxis;
        log_axis->setBase(10);
        axis = log_axis;
    } else {
        auto* linear = new QValueAxis;
        linear->setTickType(QValueAxis::TicksDynamic);
        linear->setTickAnchor(0);
        axis = linear;
    }
    // Unseen rather than hidden: hidden labels take the axis' grid lines with them.
    axis->setLabelsColor(Qt::transparent);
    axis->setTitleText(title);
    axis->setTitleVisible(false);
    return axis;
}

}  // namespace

ChartPane::ChartPane(const QString& object_name, const QString& value_title, const QString& unit, bool from_zero,
                     QWidget* parent)
    : chart_(new QChart),
      time_axis_(new QValueAxis),
      value_title_(value_title),
      unit_(unit.toStdString()),
      from_zero_(from_zero) {
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(GAP, GAP, GAP, GAP));
    // Placed with the plot area: Qt Charts lays out no legend around a plot area of our own.
    chart_->legend()->detachFromChart();
    chart_->legend()->setBackgroundVisible(false);
    view_ = new PlotView(chart_, parent);
    view_->setObjectName(object_name);
    view_->setAccessibleName(value_title);
    view_->on_resized = [this] {
        place_plot_area();
        if (on_resized) on_resized();
    };

    value_title_item_ = new QGraphicsTextItem(value_title_, chart_);
    value_title_item_->document()->setDocumentMargin(0);
    value_title_item_->setRotation(-90);

    for (std::size_t i = 0; i < marker_items_.size(); ++i) {
        auto* line = new QGraphicsLineItem(chart_);
        line->setPen(QPen(MARKER_COLOUR, MARKER_WIDTH));
        line->setZValue(90);
        line->hide();
        auto* label = new QGraphicsSimpleTextItem(chart_);
        label->setBrush(MARKER_COLOUR);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setZValue(90);
        label->hide();
        marker_items_[i] = {line, label};
    }

    time_axis_->setTitleText(QStringLiteral("Elapsed time (s)"));
    time_axis_->setTickType(QValueAxis::TicksDynamic);
    time_axis_->setTickAnchor(0);
    chart_->addAxis(time_axis_, Qt::AlignBottom);
    value_axis_ = value_axis(false, value_title_);
    chart_->addAxis(value_axis_, Qt::AlignLeft);
    set_time_labels_shown(false);

    cursor_ = new QGraphicsLineItem(chart_);
    cursor_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    cursor_->setZValue(100);
    cursor_->hide();

    marks_ = new QScatterSeries;
    marks_->setName(MARKS_NAME);
    marks_->setObjectName(QStringLiteral("MONITOR_ERROR_MARKS"));
    marks_->setMarkerSize(MARK_SIZE);
    marks_->setColor(MARK_COLOUR);
    marks_->setBorderColor(MARK_COLOUR);
    chart_->addSeries(marks_);
    marks_->attachAxis(time_axis_);
    marks_->attachAxis(value_axis_);
    for (QLegendMarker* marker : chart_->legend()->markers(marks_)) marker->setVisible(false);
}

// The lines go before the chart that holds their series.
ChartPane::~ChartPane() { lines_.clear(); }

ChartPane::Line& ChartPane::add_line(const QString& name, const QPen& pen) {
    auto line = std::make_unique<Line>();
    line->lines = std::make_unique<ChannelLines>(*chart_, name, pen, time_axis_, value_axis_);
    lines_.push_back(std::move(line));
    return *lines_.back();
}

void ChartPane::remove_line(const Line& line) {
    std::erase_if(lines_, [&line](const std::unique_ptr<Line>& held) { return held.get() == &line; });
}

void ChartPane::set_log_axis(bool log) {
    if (log == log_) return;
    log_ = log;
    QAbstractAxis* replaced = value_axis_;
    value_axis_ = value_axis(log, value_title_);
    chart_->addAxis(value_axis_, Qt::AlignLeft);
    // A log axis refuses the zeros a linear one was drawing: the next draw fills the lines again.
    for (const auto& line : lines_) {
        line->lines->clear();
        line->lines->set_y_axis(value_axis_);
    }
    marks_->clear();
    marks_->detachAxis(replaced);
    marks_->attachAxis(value_axis_);
    chart_->removeAxis(replaced);
    delete replaced;
    place_plot_area();
}

void ChartPane::set_legend_shown(bool shown) {
    chart_->legend()->setVisible(shown);
    place_plot_area();
}

void ChartPane::set_time_labels_shown(bool shown) {
    time_axis_->setLabelsVisible(shown);
    time_axis_->setTitleVisible(shown);
    time_labels_shown_ = shown;
    place_plot_area();
}

// The gutters come from the fonts, not from the labels of the moment, so that stacked charts keep
// one plot-area width and a time lines up in all of them; the labels cannot make the plot area
// jump either.
void ChartPane::place_plot_area() {
    const QFontMetrics value_labels(value_axis_->labelsFont());
    const QFontMetrics value_title(value_axis_->titleFont());
    const QFontMetrics time_labels(time_axis_->labelsFont());
    const QFontMetrics time_title(time_axis_->titleFont());
    QLegend* legend = chart_->legend();
    const QSizeF size = chart_->size();
    const double left = GAP + value_title.height() + value_labels.horizontalAdvance(WIDEST_VALUE_LABEL) + 3 * GAP;
    const double legend_height = legend->isVisible() ? QFontMetrics(legend->font()).height() + 2 * GAP : 0.0;
    legend->setGeometry(QRectF(left, GAP, std::max(1.0, size.width() - left - GAP), legend_height));
    // The top value label is centred on the plot area's top edge; Qt Charts leaves out a label
    // that would stick out of the chart.
    const double top = GAP + legend_height + value_labels.height() + GAP;
    // Half of the last time label stands out beyond the plot area's right edge.
    const double right = GAP + time_labels.horizontalAdvance(QStringLiteral("888888")) / 2.0;
    const double bottom = GAP + (time_labels_shown_ ? time_labels.height() + time_title.height() + 3 * GAP : GAP);
    chart_->setPlotArea(QRectF(left, top, std::max(1.0, size.width() - left - right),
                               std::max(1.0, size.height() - top - bottom)));
    place_value_labels();
    place_markers();
}

void ChartPane::draw(TimeRange range) {
    range_ = range;
    const int columns = std::max(1, static_cast<int>(chart_->plotArea().width()));
    std::vector<std::optional<vyr_monitoring::SeriesView>> views(lines_.size());
    ValueExtent extent;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = *lines_[i];
        if (!line.lines->shown()) continue;
        if (line.source != nullptr) {
            views[i] = line.source->view(range.t0, range.t1, columns);
            ChannelLines::widen(extent, *views[i], range, log_);
        } else if (line.level && (!log_ || *line.level > 0)) {
            extent.add(*line.level);
        }
    }

    // Every change of an axis' range lays out every series again, at a cost in each point; empty,
    // they cost nothing until their new points come.
    for (const auto& line : lines_) line->lines->clear();
    marks_->clear();
    const double step = time_step(range.t1 - range.t0, columns);
    set_ticks(*time_axis_, range.t0, range.t1, step);
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    time_axis_->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    set_value_range(extent);
    place_value_labels();

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = *lines_[i];
        if (views[i] && line.lines->shown())
            line.lines->draw(*views[i], range, columns, log_);
        else if (line.level && line.lines->shown() && (!log_ || *line.level > 0))
            line.lines->draw_level(range.t0, range.t1, *line.level);
        else
            line.lines->clear();
    }
    draw_marks(columns);
    place_markers();
}

void ChartPane::set_marks(const std::vector<double>* times) { mark_times_ = times; }

// A lookup per pixel column rather than a step per mark: a day of flagged windows costs as much
// as a few.
void ChartPane::draw_marks(int columns) {
    QList<QPointF> points;
    if (mark_times_ != nullptr && range_.t1 > range_.t0) {
        double y = 0;
        if (log_) {
            const auto* axis = static_cast<QLogValueAxis*>(value_axis_);
            y = axis->min() * std::pow(axis->max() / axis->min(), MARK_HEIGHT);
        } else {
            const auto* axis = static_cast<QValueAxis*>(value_axis_);
            y = axis->min() + (axis->max() - axis->min()) * MARK_HEIGHT;
        }
        const std::vector<double>& times = *mark_times_;
        const double column_width = (range_.t1 - range_.t0) / columns;
        auto mark = std::lower_bound(times.begin(), times.end(), range_.t0);
        while (mark != times.end() && *mark <= range_.t1) {
            points.append(QPointF(*mark, y));
            const double next_column = std::floor((*mark - range_.t0) / column_width) + 1;
            mark = std::lower_bound(mark + 1, times.end(), range_.t0 + next_column * column_width);
        }
    }
    marks_->replace(points);
    for (QLegendMarker* marker : chart_->legend()->markers(marks_)) marker->setVisible(!points.isEmpty());
}

void ChartPane::set_value_range(const ValueExtent& extent) {
    if (log_) {
        auto* axis = static_cast<QLogValueAxis*>(value_axis_);
        if (extent.empty) {
            axis->setRange(EMPTY_LOG_LOW, EMPTY_LOG_HIGH);
            return;
        }
        const double low = std::pow(10.0, std::floor(std::log10(extent.low)));
        double high = std::pow(10.0, std::ceil(std::log10(extent.high)));
        if (high <= low) high = low * 10;
        axis->setRange(low, high);
        return;
    }
    auto* axis = static_cast<QValueAxis*>(value_axis_);
    double low = extent.empty ? 0 : extent.low;
    double high = extent.empty ? 1 : extent.high;
    if (from_zero_) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (high == low) {
        const double half = low == 0 ? 1 : std::abs(low) * 0.1;
        low = from_zero_ && low == 0 ? low : low - half;
        high += half;
    }
    // The axis ends on labelled ticks, a little beyond the extremes.
    const double step = value_step((high - low) / std::max(2.0, chart_->plotArea().height() / PIXELS_PER_VALUE_LABEL));
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    set_ticks(*axis, low, high, step);
}

// At the ticks where the axis draws its grid lines: multiples of the tick interval on a linear
// axis, the decades on a logarithmic one.
void ChartPane::place_value_labels() {
    std::vector<std::pair<double, std::string>> ticks;
    double low = 0;
    double high = 0;
    if (log_) {
        const auto* axis = static_cast<QLogValueAxis*>(value_axis_);
        low = axis->min();
        high = axis->max();
        if (low > 0 && high > low && std::log10(high / low) < MOST_TICKS) {
            for (long k = std::lround(std::log10(low)); k <= std::lround(std::log10(high)); ++k) {
                const double decade = std::pow(10.0, static_cast<double>(k));
                ticks.emplace_back(decade, vyri2c::si_tick_format(decade, unit_, decade));
            }
        }
    } else {
        const auto* axis = static_cast<QValueAxis*>(value_axis_);
        low = axis->min();
        high = axis->max();
        const double step = axis->tickInterval();
        if (step > 0 && high > low && (high - low) / step < MOST_TICKS) {
            // The ends are multiples of the step but for the last bits.
            const auto first = static_cast<long>(std::ceil(low / step - 1e-6));
            const auto last = static_cast<long>(std::floor(high / step + 1e-6));
            for (long k = first; k <= last; ++k) {
                const double value = static_cast<double>(k) * step;
                ticks.emplace_back(value, vyri2c::si_tick_format(value, unit_, step));
            }
        }
    }
    while (value_labels_.size() < ticks.size()) value_labels_.push_back(new QGraphicsSimpleTextItem(chart_));
    const QRectF area = chart_->plotArea();
    const QFont font = value_axis_->labelsFont();
    const QFontMetricsF metrics(font);
    for (std::size_t i = 0; i < value_labels_.size(); ++i) {
        QGraphicsSimpleTextItem* label = value_labels_[i];
        label->setVisible(i < ticks.size());
        if (i >= ticks.size()) continue;
        const auto& [value, text] = ticks[i];
        const double fraction =
            log_ ? std::log10(value / low) / std::log10(high / low) : (value - low) / (high - low);
        const QString shown = QString::fromStdString(text);
        label->setText(shown);
        label->setFont(font);
        label->setBrush(time_axis_->labelsBrush());
        label->setPos(area.left() - GAP - metrics.horizontalAdvance(shown),
                      area.bottom() - fraction * area.height() - metrics.height() / 2);
    }
    // Turned to read upwards, centred on the plot area at the chart's left edge.
    value_title_item_->setFont(time_axis_->titleFont());
    value_title_item_->setDefaultTextColor(time_axis_->titleBrush().color());
    value_title_item_->setPos(GAP, area.center().y() + value_title_item_->boundingRect().width() / 2);
}

// The legend, detached, lays its markers out on its own request.
void ChartPane::settle() {
    QCoreApplication::sendPostedEvents(chart_, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(chart_->legend(), QEvent::LayoutRequest);
}

std::optional<double> ChartPane::time_at(double x) const {
    const QRectF area = chart_->plotArea();
    if (x < area.left() || x > area.right()) return std::nullopt;
    return range_.t0 + (x - area.left()) / area.width() * (range_.t1 - range_.t0);
}

double ChartPane::time_within(double x) const {
    const QRectF area = chart_->plotArea();
    return *time_at(std::clamp(x, area.left(), area.right()));
}

void ChartPane::show_cursor(std::optional<double> t) {
    const QRectF area = chart_->plotArea();
    if (!t || *t < range_.t0 || *t > range_.t1 || !(range_.t1 > range_.t0)) {
        cursor_->hide();
        return;
    }
    const double x = area.left() + (*t - range_.t0) / (range_.t1 - range_.t0) * area.width();
    cursor_->setLine(x, area.top(), x, area.bottom());
    cursor_->show();
}


void ChartPane::show_markers(const MarkerPair& markers) {
    markers_ = markers;
    place_markers();
}

double ChartPane::seconds_per_pixel() const {
    return (range_.t1 - range_.t0) / std::max(1.0, chart_->plotArea().width());
}

// The name and time stand right of the line at the plot area's top, or left of it near the right
// edge, so that they stay within the chart.
void ChartPane::place_markers() {
    const QRectF area = chart_->plotArea();
    for (const Marker marker : {Marker::A, Marker::B}) {
        const MarkerItems& items = marker_items_[static_cast<std::size_t>(marker)];
        const std::optional<double> t = markers_.at(marker);
        const bool shown = t && range_.t1 > range_.t0 && *t >= range_.t0 && *t <= range_.t1;
        items.line->setVisible(shown);
        items.label->setVisible(shown);
        if (!shown) continue;
        const double x = area.left() + (*t - range_.t0) / (range_.t1 - range_.t0) * area.width();
        items.line->setLine(x, area.top(), x, area.bottom());
        items.label->setText(QStringLiteral("%1 %2 s").arg(marker == Marker::A ? 'A' : 'B').arg(*t, 0, 'f', 1));
        const double width = items.label->boundingRect().width();
        const double label_x = x + GAP + width <= area.right() ? x + GAP / 2.0 : x - GAP / 2.0 - width;
        items.label->setPos(label_x, area.top() + GAP / 2.0);
    }
}

}  // namespace vyr_plots
