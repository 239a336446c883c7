// The rows of a characterisation as a table sortable by any column, ranked, the best one highlighted.
#pragma once

#include <QTableView>
#include <string>
#include <vector>

#include "vyr_monitoring/characterisation.hpp"

class QSortFilterProxyModel;
class QStandardItemModel;

namespace vyr_application {

// Rank, step, the swept values, the metric, the four average powers, the storage voltage, the
// windows and a note. Sorted by rank (the core's ranking: valid rows first, best metric first)
// until the user sorts by another column; each column sorts by its number, not its text. The best
// row is bold on green; an invalid row is grey, its tooltip saying why.
class CharacterisationTable : public QTableView {
public:
    static constexpr int RANK_COLUMN = 0;
    static constexpr int STEP_COLUMN = 1;
    // Data role of a row's sweep step (from 0), in every cell.
    static constexpr int STEP_ROLE = Qt::UserRole + 1;

    explicit CharacterisationTable(QWidget* parent);

    // No rows, the columns of these keys and this metric.
    void start(const std::vector<std::string>& swept_keys, vyr_monitoring::Metric metric);
    // One more row; the ranks and the highlight follow.
    void add_row(const vyr_monitoring::CombinationRow& row);
    // These rows instead of those shown.
    void show_rows(const std::vector<vyr_monitoring::CombinationRow>& rows);

private:
    void append(const vyr_monitoring::CombinationRow& row);
    // Every row's rank, colours and tooltips from the rows as they stand.
    void rank();

    QStandardItemModel* model_;
    QSortFilterProxyModel* sorted_;
    std::vector<vyr_monitoring::CombinationRow> rows_;
    vyr_monitoring::Metric metric_ = vyr_monitoring::Metric::HARVESTED;
};

}  // namespace vyr_application
