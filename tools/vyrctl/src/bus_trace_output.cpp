/*
 * Turns the trace options into a recorder that writes one line for each bus entry to the error
 * stream or to a file. The calls have an order: add_options registers the options, start reads
 * them after the parse, and failure closes the file once the command is done. The recorder writes
 * through a plain pointer to the error stream or to this object's own file stream, so both must
 * outlive its use.
 */
#include "bus_trace_output.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "vyri2c/bus_trace/bus_entry_text.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/core/native_path.hpp"

namespace vyrctl {

void BusTraceOutput::add_options(CLI::App& app) {
    // The value is optional: a bare --trace leaves file_ empty, which start takes as the error
    // stream, while --trace=bus.txt names a file.
    trace_ = app.add_option("--trace", file_,
                            "Show every frame on the wire and its meaning as it happens, one line each, on stderr "
                            "or in FILE (--trace=FILE); stdout is unchanged")
                 ->expected(0, 1)
                 ->type_name("[=FILE]");
    format_option_ = app.add_option("--trace-format", format_, "text, or jsonl for one JSON object a line")
                         ->check(CLI::IsMember({"text", "jsonl"}))
                         ->capture_default_str();
}

std::shared_ptr<const vyri2c::BusRecorder> BusTraceOutput::start(std::ostream& err, vyri2c::Clock& clock) {
    if (trace_->count() == 0) {
        if (format_option_->count() > 0) throw vyri2c::UsageError("--trace-format applies only with --trace");
        return nullptr;
    }
    std::ostream* out = &err;
    if (!file_.empty()) {
        // Truncates, so an earlier trace under the same name is lost even when the command then
        // fails.
        stream_.open(file_, std::ios::out | std::ios::trunc);
        if (!stream_)
            throw vyri2c::FileError("cannot write the bus trace to " + vyri2c::path_text(file_) + ": " +
                                    std::strerror(errno));
        out = &stream_;
    }
    const bool json = format_ == "jsonl";
    // The program's clock outlives every connection that the recorder times.
    std::shared_ptr<vyri2c::Clock> timing(&clock, [](vyri2c::Clock*) {});
    return std::make_shared<vyri2c::BusRecorder>(
        [out, json](vyri2c::BusEntry entry) {
            *out << (json ? vyri2c::entry_json(entry) : vyri2c::entry_line(entry)) << '\n';
            // As it happens: a command that hangs on a silent kit shows how far it got.
            out->flush();
        },
        std::move(timing));
}

std::optional<std::string> BusTraceOutput::failure() {
    // The stream is open only when a trace file was asked for and could be opened; otherwise there
    // is nothing to report.
    if (!stream_.is_open()) return std::nullopt;
    // Closing writes out what is still buffered and sets the stream's fail state if that does not
    // work. An earlier failed write leaves the same state, so the one test after it covers both.
    stream_.close();
    if (stream_) return std::nullopt;
    return "the bus trace could not be written to " + vyri2c::path_text(file_) + " to its end";
}

}  // namespace vyrctl
