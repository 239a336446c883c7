// The characterisation table: a model of text and sort values behind a sorting proxy.
#include "characterisation_table.hpp"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "vyr_monitoring/characterisation_report.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/core/si_format.hpp"

namespace vyr_application {

namespace {

using vyr_monitoring::CombinationRow;

// Must differ from STEP_ROLE, which is the next number, as both are stored in the same cells.
constexpr int SORT_ROLE = Qt::UserRole;
const QColor BEST_BACKGROUND(0xc8, 0xe6, 0xc9);
const QColor INVALID_TEXT(0x9e, 0x9e, 0x9e);

// Text and sort value are kept apart because texts sort wrongly: "10" comes before "9", while the
// numbers 10 and 9 do not. The model takes ownership of the item once its row is appended.
QStandardItem* cell(const std::string& text, const QVariant& sort_value) {
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setData(sort_value, SORT_ROLE);
    item->setEditable(false);
    return item;
}

// Sorts by the plain watts: as texts, "900 mW" would come after "1.2 W", but 0.9 comes before 1.2.
QStandardItem* power_cell(double w) { return cell(vyri2c::si_format(w, "W"), w); }

// Numbers sort as numbers, and false (0.0) comes before true (1.0). Any other value sorts by its
// text.
QVariant swept_sort_value(const vyri2c::Value& v) {
    if (v.is_number()) return v.as_number();
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    return QString::fromStdString(v.str());
}

}  // namespace

// The view sorts the proxy only, so the model behind it keeps the rows in the order they were
// appended. rank() relies on that: row i of model_ is rows_[i] however the user has sorted the
// table.
CharacterisationTable::CharacterisationTable(QWidget* parent)
    : QTableView(parent), model_(new QStandardItemModel(this)), sorted_(new QSortFilterProxyModel(this)) {
    setObjectName(QStringLiteral("CHAR_TABLE"));
    setAccessibleName(QStringLiteral("Measured combinations"));
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(SORT_ROLE);
    setModel(sorted_);
    setSortingEnabled(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
}

void CharacterisationTable::start(const std::vector<std::string>& swept_keys, vyr_monitoring::Metric metric) {
    metric_ = metric;
    rows_.clear();
    // Clears the columns and headers too, as the number of swept keys may differ. Two keys make 2
    // + 2 + 1 + 7 = 12 columns, and append() must fill them in this same order.
    model_->clear();
    QStringList header{QStringLiteral("rank"), QStringLiteral("step")};
    for (const auto& key : swept_keys) header << QString::fromStdString(key);
    header << vyr_monitoring::metric_name(metric);
    header << QStringLiteral("SRC1") << QStringLiteral("SRC2") << QStringLiteral("load") << QStringLiteral("charger")
           << QStringLiteral("storage") << QStringLiteral("windows") << QStringLiteral("note");
    model_->setHorizontalHeaderLabels(header);
    // Goes back to the order by rank, dropping a sort the user chose for the earlier rows.
    sortByColumn(RANK_COLUMN, Qt::AscendingOrder);
}

void CharacterisationTable::add_row(const CombinationRow& row) {
    append(row);
    // One new row can push any other row down or take the highlight from it, so all rows are
    // ranked again.
    rank();
}

// Keeps the columns, so the rows must fit the keys and metric of the last start(). Ranks once at
// the end instead of after each row.
void CharacterisationTable::show_rows(const std::vector<CombinationRow>& rows) {
    model_->removeRows(0, model_->rowCount());
    rows_.clear();
    for (const auto& row : rows) append(row);
    rank();
}

void CharacterisationTable::append(const CombinationRow& row) {
    using vyr_monitoring::Converter;
    // The rank cell stays empty until rank() fills it. Steps count from 0 inside and from 1 on
    // screen, so step 0 reads "1".
    QList<QStandardItem*> cells{cell({}, 0), cell(std::to_string(row.step + 1), static_cast<qulonglong>(row.step))};
    for (const auto& v : row.swept) cells << cell(v.str(), swept_sort_value(v));
    cells << power_cell(row.metric(metric_));
    for (Converter x : {vyr_monitoring::SRC1, vyr_monitoring::SRC2, vyr_monitoring::LOAD, vyr_monitoring::CHG5V})
        cells << power_cell(row.channels[x].average_w);
    // Shows both voltages but sorts by the one at the end of the combination.
    cells << cell(vyri2c::si_format(row.storage_start_v, "V") + " → " + vyri2c::si_format(row.storage_end_v, "V"),
                  row.storage_end_v);
    cells << cell(std::to_string(row.windows_received) + "/" + std::to_string(row.windows_expected),
                  static_cast<qlonglong>(row.windows_received));
    const std::string reasons = vyr_monitoring::invalid_reasons(row);
    cells << cell(reasons.empty() ? reasons : "invalid: " + reasons, QString::fromStdString(reasons));
    // Every cell carries the step, so whichever cell is picked leads back to its combination.
    for (auto* c : cells) c->setData(static_cast<qulonglong>(row.step), STEP_ROLE);
    model_->appendRow(cells);
    rows_.push_back(row);
}

// order lists indices into rows_, best first: order {2, 0, 1} gives row 2 the rank 1. Writing a
// rank may make the proxy sort again, which does no harm here because the cells are reached
// through model_, not through the view.
void CharacterisationTable::rank() {
    const auto order = vyr_monitoring::ranked_rows(rows_, metric_);
    const auto best = vyr_monitoring::best_row(rows_, metric_);
    const QString best_tip = QStringLiteral("Best by %1").arg(vyr_monitoring::metric_name(metric_));
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const int r = static_cast<int>(order[rank]);
        const CombinationRow& row = rows_[order[rank]];
        auto* rank_cell = model_->item(r, RANK_COLUMN);
        rank_cell->setText(QString::number(rank + 1));
        rank_cell->setData(static_cast<qulonglong>(rank), SORT_ROLE);
        // Without a best row the optional is empty and no row is highlighted.
        const bool is_best = best && *best == order[rank];
        QString tip;
        if (!row.valid())
            tip = QString::fromStdString("Invalid, ranked after the valid rows: " +
                                         vyr_monitoring::invalid_reasons(row) +
                                         ". Its power does not measure the setting alone.");
        if (is_best) tip = tip.isEmpty() ? best_tip : best_tip + "\n" + tip;
        // Every cell is set on every pass, also to "not bold" and to an empty QVariant, so a row
        // that was the best before loses its highlight.
        for (int column = 0; column < model_->columnCount(); ++column) {
            auto* item = model_->item(r, column);
            QFont font = item->font();
            font.setBold(is_best);
            item->setFont(font);
            item->setData(is_best ? QBrush(BEST_BACKGROUND) : QVariant(), Qt::BackgroundRole);
            item->setData(row.valid() ? QVariant() : QBrush(INVALID_TEXT), Qt::ForegroundRole);
            item->setToolTip(tip);
        }
    }
}

}  // namespace vyr_application
