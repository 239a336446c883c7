/*
 * Turns a caught exception into text and keeps the error log. Both describing functions rethrow
 * the exception to sort it by type, so they must be given a non-null pointer: describe_failure
 * puts the type before the message, while failure_reason omits the type name for standard
 * exceptions.
 */
#include "vyr_controller/framework/unhandled_failure.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "vyri2c/core/errors.hpp"

namespace vyr_framework {

namespace {

std::string type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace

std::string describe_failure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vyri2c::VyrError& e) {
        const std::string message = e.what();
        return message.empty() ? e.kind() : std::string(e.kind()) + ": " + message;
    } catch (const std::exception& e) {
        return type_name(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown exception (not derived from std::exception)";
    }
}

std::string failure_reason(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vyri2c::VyrError& e) {
        return vyri2c::describe(e);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return what.empty() ? "an internal failure" : what;
    } catch (...) {
        return "an internal failure";
    }
}

std::string log_timestamp(std::chrono::system_clock::time_point time) {
    // floor rounds towards the past, so micros is never negative: -0.25 s becomes -1 s plus 750000
    // microseconds.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time - seconds).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900,
                                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                   local.tm_sec);
    // A whole second gets no fraction; 1500 microseconds are padded to ".001500".
    if (micros != 0) text += fmt::format(".{:06}", micros);
    return text;
}

std::string error_log_entry(std::chrono::system_clock::time_point time,
                            const std::string& description) {
    return log_timestamp(time) + " - Unhandled exception\n" + description + "\n\n\n\n";
}

void append_error_log(const std::filesystem::path& path, const std::string& entry) {
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << entry;
    // Closing flushes the buffer, so the check below catches late write errors as well as a failed
    // open.
    log.close();
    if (!log) throw vyri2c::FileError("cannot write " + path.string());
}

}  // namespace vyr_framework
