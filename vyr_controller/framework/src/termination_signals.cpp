// The self-pipe that carries a termination signal from its handler into the event loop.
#include "vyr_controller/framework/termination_signals.hpp"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace vyr_framework {

#ifndef _WIN32

namespace {

int signal_pipe[2] = {-1, -1};

// Only async-signal-safe calls here; a full pipe already holds a wake-up.
void on_termination_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signal_pipe[1], &byte, 1);
}

// pipe2 is Linux's; macOS has only these.
bool make_pipe() {
    if (::pipe(signal_pipe) != 0) return false;
    for (int fd : signal_pipe)
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) return false;
    return true;
}

bool install_handlers() {
    if (!make_pipe()) return false;
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return true;
}

}  // namespace

void close_on_termination_signals(QWidget& window) {
    static const bool installed = install_handlers();
    if (!installed) return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char drained[64];
        while (::read(signal_pipe[0], drained, sizeof drained) > 0) {
        }
        window.close();
    });
}

#else

void close_on_termination_signals(QWidget&) {}

#endif

}  // namespace vyr_framework
