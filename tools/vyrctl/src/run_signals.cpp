// The signal handlers of a monitoring run and the flag that Ctrl-C sets.
#include "run_signals.hpp"

#include <atomic>
#include <csignal>

namespace vyrctl {

namespace {

// A handler may only touch a lock-free atomic.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_interrupt(int) { interrupted.store(true); }

// A handler that could not be installed left the previous one in place.
void put_back(int signal, void (*previous)(int)) {
    if (previous != SIG_ERR) std::signal(signal, previous);
}

}  // namespace

RunSignals::RunSignals() {
    interrupted.store(false);
    previous_interrupt_ = std::signal(SIGINT, on_interrupt);
#ifdef SIGPIPE
    previous_pipe_ = std::signal(SIGPIPE, SIG_IGN);
#endif
}

RunSignals::~RunSignals() {
    put_back(SIGINT, previous_interrupt_);
#ifdef SIGPIPE
    put_back(SIGPIPE, previous_pipe_);
#endif
}

bool RunSignals::stop_requested() const { return interrupted.load(); }

}  // namespace vyrctl
