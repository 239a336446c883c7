// The bus log's entries as the rows of a table (time, direction, bytes, meaning), bounded.
#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

#include "vyri2c/bus_trace/bounded_entries.hpp"

namespace vyr_framework {

class BusLogModel : public QAbstractTableModel {
public:
    enum Column { TIME, DIRECTION, BYTES, MEANING, COLUMN_COUNT };

    explicit BusLogModel(std::size_t capacity, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds the entries at the end, the oldest rows dropped beyond the capacity; dropped counts
    // those lost before they got here.
    void append(std::vector<vyri2c::BusEntry> entries, std::size_t dropped = 0);
    void clear();

    const vyri2c::BusEntry& entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    std::size_t capacity() const { return entries_.capacity(); }
    // Since the last clear.
    std::size_t dropped() const { return entries_.dropped() + dropped_before_; }

private:
    vyri2c::BoundedEntries entries_;
    std::size_t dropped_before_ = 0;
};

}  // namespace vyr_framework
