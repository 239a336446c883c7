// Quantities and durations for the readout, the ledger and the threshold names.
#include "vyr_controller/plots/quantity_text.hpp"

#include <cmath>

#include "vyri2c/core/si_format.hpp"

namespace vyr_plots {

// Turns numbers into display text, leaving quantities with a unit to si_format and splitting
// durations into hours, minutes and seconds itself.
QString quantity_text(double value, const QString& unit) {
    return QString::fromStdString(vyri2c::si_format(value, unit.toStdString()));
}

// From a minute up the fraction is cut off, not rounded: 3725.9 gives "1 h 02 min 05 s". Infinite
// and NaN values become a dash before the integer cast, which could not hold them.
QString duration_text(double seconds) {
    if (!std::isfinite(seconds)) return QStringLiteral("—");
    if (seconds < 60) return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
    const auto whole = static_cast<long long>(seconds);
    const long long h = whole / 3600;
    const long long min = whole / 60 % 60;
    const long long s = whole % 60;
    if (h == 0) return QStringLiteral("%1 min %2 s").arg(min).arg(s, 2, 10, QChar('0'));
    return QStringLiteral("%1 h %2 min %3 s").arg(h).arg(min, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
}

}  // namespace vyr_plots
