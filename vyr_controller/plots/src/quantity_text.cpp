// Numbers with a prefix and unit for the readout, the ledger and the export.
#include "vyr_controller/plots/quantity_text.hpp"

#include <array>
#include <cmath>

namespace vyr_plots {

namespace {

constexpr int LOWEST_EXPONENT = -15;
constexpr std::array<const char*, 10> PREFIXES = {"f", "p", "n", "µ", "m", "", "k", "M", "G", "T"};
constexpr int HIGHEST_EXPONENT = LOWEST_EXPONENT + 3 * (static_cast<int>(PREFIXES.size()) - 1);

int floor_to_thousands(int decade) { return (decade >= 0 ? decade / 3 : (decade - 2) / 3) * 3; }

QString prefix(int exponent) {
    return QString::fromUtf8(PREFIXES[static_cast<std::size_t>((exponent - LOWEST_EXPONENT) / 3)]);
}

}  // namespace

QString quantity_text(double value, const QString& unit) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    if (value == 0) return QStringLiteral("0 ") + unit;
    const double magnitude = std::abs(value);
    // The three significant digits as a whole number from 100 to 999 and the decade of the first;
    // rounding may carry into the next decade (999.6 is 1.00 k).
    auto decade = static_cast<int>(std::floor(std::log10(magnitude)));
    long long digits = std::llround(magnitude / std::pow(10.0, decade - 2));
    if (digits >= 1000) digits = std::llround(magnitude / std::pow(10.0, ++decade - 2));
    if (digits < 100) digits = std::llround(magnitude / std::pow(10.0, --decade - 2));
    const int exponent = floor_to_thousands(decade);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (exponent < LOWEST_EXPONENT || exponent > HIGHEST_EXPONENT) {
        const int clamped = exponent < LOWEST_EXPONENT ? LOWEST_EXPONENT : HIGHEST_EXPONENT;
        return sign + QString::number(magnitude / std::pow(10.0, clamped), 'g', 3) + ' ' + prefix(clamped) + unit;
    }
    // The point falls after the first, second or third digit.
    const QString text = QString::number(digits);
    const int whole = decade - exponent + 1;
    return sign + (whole == 3 ? text : text.left(whole) + '.' + text.mid(whole)) + ' ' + prefix(exponent) + unit;
}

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
