// The chart of a characterisation: its metric against the first swept key, the best point marked.
#pragma once

#include <QChartView>
#include <filesystem>
#include <string>
#include <vector>

#include "vyr_monitoring/characterisation.hpp"

QT_BEGIN_NAMESPACE
class QCategoryAxis;
QT_END_NAMESPACE

namespace vyr_plots {

// One line per combination of the other swept keys, its points in the order of the first key's
// values (by value when they are all numbers, else as the sweep lists them); invalid points
// ringed in grey, the best one in red. The value axis is labelled in SI units ("1.25 mW").
class CharacterisationChart : public QChartView {
public:
    static constexpr const char* BEST_SERIES = "Best";
    static constexpr const char* INVALID_SERIES = "Invalid";

    explicit CharacterisationChart(QWidget* parent = nullptr);

    // Draws the rows afresh; an empty chart without rows.
    void show_rows(const std::vector<std::string>& swept_keys, const std::vector<vyr_monitoring::CombinationRow>& rows,
                   vyr_monitoring::Metric metric);

    // A PNG or SVG picture of the chart at its present size, by the file's suffix; ValueError for
    // another suffix, FileError naming the file when it cannot be written.
    void export_to(const std::filesystem::path& file);

private:
    QCategoryAxis* key_axis_;
    QCategoryAxis* metric_axis_;
};

}  // namespace vyr_plots
