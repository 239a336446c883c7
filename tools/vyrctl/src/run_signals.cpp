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

// The signals that end a run as Ctrl-C does: a terminal closed, a service stopped, Ctrl-\.
constexpr int STOP_SIGNALS[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
#ifdef SIGQUIT
    SIGQUIT,
#endif
};

}  // namespace

RunSignals::RunSignals() {
    interrupted.store(false);
    for (int signal : STOP_SIGNALS) previous_.emplace_back(signal, std::signal(signal, on_interrupt));
#ifdef SIGPIPE
    previous_.emplace_back(SIGPIPE, std::signal(SIGPIPE, SIG_IGN));
#endif
}

RunSignals::~RunSignals() {
    for (const auto& [signal, previous] : previous_) put_back(signal, previous);
}

bool RunSignals::stop_requested() const { return interrupted.load(); }

}  // namespace vyrctl
