// The signals of a monitoring run, handled so that the chip gets its registers back before the
// program ends: Ctrl-C, SIGTERM, SIGHUP and SIGQUIT ask the run to stop at its next check, and a
// closed output pipe fails the write instead of ending the program.
#pragma once

#include <utility>
#include <vector>

namespace vyrctl {

// Handles the stop signals (and SIGPIPE where there is one) while it lives and puts the previous
// handlers back when it goes. One at a time.
class RunSignals {
public:
    RunSignals();
    ~RunSignals();
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

    // A stop signal arrived since construction.
    bool stop_requested() const;

private:
    using Handler = void (*)(int);
    std::vector<std::pair<int, Handler>> previous_;
};

}  // namespace vyrctl
