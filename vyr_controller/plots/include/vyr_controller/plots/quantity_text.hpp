// Measured quantities as the charts window shows them: the tool's SI format, as Qt text.
#pragma once

#include <QString>

namespace vyr_plots {

// vyri2c::si_format to three significant digits: "1.23 mW", "-45.6 J", "0 V"; not a number is "—".
QString quantity_text(double value, const QString& unit);

// An elapsed time: "12.3 s" under a minute, then "4 min 05 s", then "2 h 03 min 09 s".
QString duration_text(double seconds);

}  // namespace vyr_plots
