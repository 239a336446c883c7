// What the program reports about a failure that escaped an event handler, and where.
#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <string>

namespace vyr_framework {

inline constexpr const char* UNHANDLED_EXCEPTION_TITLE = "Unhandled Exception";
inline constexpr const char* UNHANDLED_EXCEPTION_TEXT =
    "Unhandled exception !\nSee \"error_log.txt\" file for more details.\nExiting program...";
inline constexpr const char* ERROR_LOG_FILE = "error_log.txt";

// Kind and message for the developers' error log, e.g. "ValueError: out of range"; other
// exceptions by their type's name.
std::string describe_failure(std::exception_ptr failure);

// The same failure as the user reads it on stderr: the reason without a class name.
std::string failure_reason(std::exception_ptr failure);

// Local time "YYYY-MM-DD HH:MM:SS.ffffff", the fraction left out when it is zero.
std::string log_timestamp(std::chrono::system_clock::time_point time);

// The timestamp line with " - Unhandled exception", the description, then three empty lines.
std::string error_log_entry(std::chrono::system_clock::time_point time,
                            const std::string& description);

// Appends to the file, creating it when missing; FileError when it cannot be written.
void append_error_log(const std::filesystem::path& path, const std::string& entry);

}  // namespace vyr_framework
