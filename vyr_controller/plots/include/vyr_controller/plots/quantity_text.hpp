// Measured quantities as the charts window shows them: three significant digits and an SI prefix.
#pragma once

#include <QString>

namespace vyr_plots {

// "1.23 mW", "-45.6 J", "0 V"; a number that is not finite is "—". Prefixes from f to T, so
// anything smaller than 1 fJ shows in f and anything larger in T.
QString quantity_text(double value, const QString& unit);

// An elapsed time: "12.3 s" under a minute, then "4 min 05 s", then "2 h 03 min 09 s".
QString duration_text(double seconds);

}  // namespace vyr_plots
