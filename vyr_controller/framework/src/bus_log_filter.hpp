// The rows of the bus log that name a register, for the window's filter.
#pragma once

#include <QSortFilterProxyModel>

#include <string>

namespace vyr_framework {

class BusLogModel;

class BusLogFilter : public QSortFilterProxyModel {
public:
    BusLogFilter(BusLogModel& log, QObject* parent);

    // Rows with a word of their meaning that begins with the text, in any case; all when empty.
    void set_register(const QString& text);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    const BusLogModel& log_;
    std::string text_;
};

}  // namespace vyr_framework
