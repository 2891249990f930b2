#include "signals.h"

#include <signal.h>

namespace zv::pc {

namespace {

// Written by the handler, read by the frame loop: the one kind of variable a signal handler may
// safely write.
volatile sig_atomic_t g_signal = 0;

void on_quit_signal(int sig) {
    g_signal = sig;
}

} // namespace

void install_quit_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    // Interrupted waits (a sleep between frames) carry on; the flag is read right after.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A hang-up is ignored from the start only when someone asked for that (nohup): the session
    // is then meant to outlive its terminal.
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

int quit_signal() {
    return g_signal;
}

void clear_quit_signal() {
    g_signal = 0;
}

} // namespace zv::pc
