// The series and threshold lines of the charts window: names, units, colours, charts.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPen>
#include <array>
#include <cstddef>
#include <vector>

#include "vyr_controller/plots/storage_thresholds.hpp"

namespace vyr_plots {

enum class PaneId { POWER, STORAGE, TEMPERATURE };

// A series the window shows, with its check box.
struct ChannelLook {
    const char* id;
    const char* name;
    const char* unit;
    PaneId pane;
    QColor colour;
    std::size_t series;  // index into the run's or the log's series
};

// A live run's series (by RunChannel) and a replayed log's (by LogChannel).
const std::vector<ChannelLook>& live_channels();
const std::vector<ChannelLook>& replay_channels();

struct ThresholdLook {
    const char* id;
    QColor colour;
    double StorageThresholds::*volts;
};

inline constexpr std::size_t THRESHOLD_COUNT = 3;
const std::array<ThresholdLook, THRESHOLD_COUNT>& threshold_looks();

QPen series_pen(const QColor& colour);
QPen threshold_pen(const QColor& colour);
// A check box's swatch: the line as the chart draws it.
QIcon swatch(const QPen& pen);

}  // namespace vyr_plots
