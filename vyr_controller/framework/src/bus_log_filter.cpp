/*
 * Narrows the bus log's table to the rows that mention a register, asking the log's entry behind
 * each source row rather than the text of its cells.
 */
#include "bus_log_filter.hpp"

#include "bus_log_model.hpp"
#include "vyri2c/bus_trace/register_filter.hpp"

namespace vyr_framework {

BusLogFilter::BusLogFilter(BusLogModel& log, QObject* parent) : QSortFilterProxyModel(parent), log_(log) {
    setSourceModel(&log);
}

void BusLogFilter::set_register(const QString& text) {
    const auto wanted = text.trimmed().toStdString();
    // Spaces typed around the text change nothing and cost no new pass over the log.
    if (wanted == text_) return;
    text_ = wanted;
    invalidateFilter();
}

bool BusLogFilter::filterAcceptsRow(int source_row, const QModelIndex&) const {
    return vyri2c::mentions_register(log_.entry(source_row), text_);
}

}  // namespace vyr_framework
