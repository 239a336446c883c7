/*
 * Presents a bounded store of bus entries to Qt's views as a flat table, one row an entry. Batches
 * come in through append, which announces the removal of the oldest rows and then the insertion of
 * the new ones, so that views and the filter keep their row numbers in step with the store.
 */
#include "bus_log_model.hpp"

#include <QFontDatabase>

#include <algorithm>

#include "vyri2c/bus_trace/bus_entry_text.hpp"
#include "vyri2c/bus_trace/transfer_text.hpp"

namespace vyr_framework {

BusLogModel::BusLogModel(std::size_t capacity, QObject* parent) : QAbstractTableModel(parent), entries_(capacity) {}

int BusLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int BusLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant BusLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& e = entry(index.row());
    const auto column = index.column();
    // The tooltip is for bytes and meaning, which a narrow column may cut short.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && column >= BYTES)) {
        switch (column) {
            case TIME: return QString::number(e.time_ms, 'f', 3);
            case DIRECTION:
                return QString::fromUtf8(vyri2c::direction_symbol(e.direction)) + " " +
                       vyri2c::direction_name(e.direction);
            case BYTES: return QString::fromStdString(vyri2c::hex_bytes(e.bytes));
            default: return QString::fromStdString(e.meaning);
        }
    }
    if (role == Qt::TextAlignmentRole && column == TIME) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && column == BYTES) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    return {};
}

QVariant BusLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case TIME: return "Time (ms)";
        case DIRECTION: return "Direction";
        case BYTES: return "Bytes";
        default: return "Meaning";
    }
}

void BusLogModel::append(std::vector<vyri2c::BusEntry> entries, std::size_t dropped) {
    // Counted before the early return, since a batch can report losses and bring no entries.
    dropped_before_ += dropped;
    if (entries.empty()) return;
    // The rows that make room go first, so that the view never holds more than the capacity.
    if (const auto overflow = entries_.overflow(entries.size()); overflow > 0) {
        // Qt takes the first and last row, both included: an overflow of 20 removes rows 0 to 19.
        beginRemoveRows({}, 0, static_cast<int>(overflow) - 1);
        entries_.drop_oldest(overflow);
        endRemoveRows();
    }
    const auto first = static_cast<int>(entries_.size());
    // No more rows are announced than the room left, also for a batch larger than the whole log.
    // With 99 970 rows held of 100 000, 30 new ones become rows 99 970 to 99 999.
    const auto added = static_cast<int>(std::min(entries.size(), entries_.capacity() - entries_.size()));
    beginInsertRows({}, first, first + added - 1);
    entries_.append(std::move(entries));
    endInsertRows();
}

void BusLogModel::clear() {
    beginResetModel();
    entries_.clear();
    dropped_before_ = 0;
    endResetModel();
}

}  // namespace vyr_framework
