// vyrctl's --trace and --trace-format: every frame on the wire with its meaning, one line each as
// it happens, on stderr or in a file.
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "vyri2c/bus_trace/bus_recorder.hpp"

namespace vyrctl {

class BusTraceOutput {
public:
    // Global options, given before the command.
    void add_options(CLI::App& app);

    // Once the options are read: the recorder that writes each entry to err or to the file, or
    // nothing without --trace. UsageError for --trace-format alone; FileError when the file cannot
    // be written.
    std::shared_ptr<const vyri2c::BusRecorder> start(std::ostream& err, vyri2c::Clock& clock);

    // What could not be written of the trace file (a full disk), or nothing when it all was.
    std::optional<std::string> failure();

private:
    CLI::Option* trace_ = nullptr;
    CLI::Option* format_option_ = nullptr;
    std::string file_;
    std::string format_ = "text";
    std::ofstream stream_;
};

}  // namespace vyrctl
