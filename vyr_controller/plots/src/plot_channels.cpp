// The window's lines: the live run's series, the replayed log's and the storage thresholds.
#include "plot_channels.hpp"

#include <QPainter>
#include <QPixmap>

#include "vyr_monitoring/data_log_replay.hpp"
#include "vyr_monitoring/run_series.hpp"

namespace vyr_plots {

namespace {

using vyr_monitoring::LogChannel;
using vyr_monitoring::RunChannel;

constexpr qreal LINE_WIDTH = 1;

// An enum class does not convert to a number by itself; these two helpers make the index that
// ChannelLook::series holds.
constexpr std::size_t run_channel(RunChannel channel) { return static_cast<std::size_t>(channel); }
constexpr std::size_t log_channel(LogChannel channel) { return static_cast<std::size_t>(channel); }

}  // namespace

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. SRC1, SRC2, LOAD and STO have the same colours here as in a replay.
const std::vector<ChannelLook>& live_channels() {
    static const std::vector<ChannelLook> channels = {
        {"SRC1", "SRC1", "W", PaneId::POWER, QColor(0x1f, 0x77, 0xb4), run_channel(RunChannel::SRC1_W)},
        {"SRC2", "SRC2", "W", PaneId::POWER, QColor(0xff, 0x7f, 0x0e), run_channel(RunChannel::SRC2_W)},
        {"LOAD", "LOAD", "W", PaneId::POWER, QColor(0x2c, 0xa0, 0x2c), run_channel(RunChannel::LOAD_W)},
        {"CHG5V", "CHG5V", "W", PaneId::POWER, QColor(0x94, 0x67, 0xbd), run_channel(RunChannel::CHG5V_W)},
        {"STO", "STO", "V", PaneId::STORAGE, QColor(0xd6, 0x27, 0x28), run_channel(RunChannel::STORAGE_V)},
    };
    return channels;
}

// A log has no charger columns, but the sources' total.
const std::vector<ChannelLook>& replay_channels() {
    // The indices here come from LogChannel and those of the live list from RunChannel, so an
    // entry copied from one list to the other needs its index changed.
    static const std::vector<ChannelLook> channels = {
        {"SRC1", "SRC1", "W", PaneId::POWER, QColor(0x1f, 0x77, 0xb4), log_channel(LogChannel::SRC1_W)},
        {"SRC2", "SRC2", "W", PaneId::POWER, QColor(0xff, 0x7f, 0x0e), log_channel(LogChannel::SRC2_W)},
        {"TOTAL", "SRC1+SRC2", "W", PaneId::POWER, QColor(0x55, 0x55, 0x55), log_channel(LogChannel::TOTAL_SRC_W)},
        {"LOAD", "LOAD", "W", PaneId::POWER, QColor(0x2c, 0xa0, 0x2c), log_channel(LogChannel::LOAD_W)},
        {"STO", "STO", "V", PaneId::STORAGE, QColor(0xd6, 0x27, 0x28), log_channel(LogChannel::STORAGE_V)},
        {"TEMPERATURE", "Temperature", "°C", PaneId::TEMPERATURE, QColor(0x8c, 0x56, 0x4b),
         log_channel(LogChannel::TEMPERATURE_C)},
    };
    return channels;
}

const std::array<ThresholdLook, THRESHOLD_COUNT>& threshold_looks() {
    // Each entry names its field through a pointer to member, so one loop can read all three
    // voltages from a StorageThresholds. The order also pairs each entry with the threshold line
    // of the same index.
    static const std::array<ThresholdLook, THRESHOLD_COUNT> looks = {{
        {"VOVDIS", QColor(0xe3, 0x77, 0xc2), &StorageThresholds::vovdis},
        {"VCHRDY", QColor(0x17, 0x9e, 0xaf), &StorageThresholds::vchrdy},
        {"VOVCH", QColor(0x8c, 0x8c, 0x00), &StorageThresholds::vovch},
    }};
    return looks;
}

QPen series_pen(const QColor& colour) { return QPen(colour, LINE_WIDTH); }

// Dashes set a fixed level apart from a measured series, even where the colours are close.
QPen threshold_pen(const QColor& colour) { return QPen(colour, LINE_WIDTH, Qt::DashLine); }

QIcon swatch(const QPen& pen) {
    QPixmap pixmap(18, 12);
    // A new pixmap's content is undefined until it is filled; transparent lets the check box's
    // background show through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A copy is widened to 3 so the colour can be seen at icon size, keeping the line's dash
    // style. The line runs at y = 6, half of the height of 12, with a pixel free at the left.
    QPen thick = pen;
    thick.setWidthF(3);
    painter.setPen(thick);
    painter.drawLine(1, 6, 17, 6);
    return QIcon(pixmap);
}

}  // namespace vyr_plots
