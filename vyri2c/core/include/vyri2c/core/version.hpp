// The program version that every program's --version prints, from the project's CMake version.
#pragma once

namespace vyri2c {

inline constexpr const char* PROGRAM_VERSION = VYR_PROGRAM_VERSION;

}  // namespace vyri2c
