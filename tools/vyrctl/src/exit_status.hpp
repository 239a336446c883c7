// Exit statuses that the commands comparing a chip or files with each other share.
#pragma once

namespace vyrctl {

// The chip or the other file differs from what was asked, or the file cannot say all the chip holds.
inline constexpr int STATUS_DIFFERS = 3;
// A configuration file that cannot be read or that the chip cannot take.
inline constexpr int STATUS_REFUSED_FILE = 2;

}  // namespace vyrctl
