// Ending the program from outside: SIGINT (Ctrl+C in the terminal), SIGTERM (a shutdown, a
// `kill`, a supervisor) and SIGHUP (the terminal closed, an ssh session ended) ask the program to
// leave the way closing the window does, so the palette fades out where it would, a snapshot
// being written is finished or removed, a recording ends with its `quit` line, everything is
// given back in order and the exit code is 0. SIGHUP stays ignored when the program was started
// with it ignored (nohup).
// The handler only records the signal; the machine's quit request (pc::quit_requested) reads it
// at the next frame, poll or delay.
#pragma once

namespace zv::pc {

// Installs the handler for SIGINT, SIGTERM and SIGHUP (replacing one a library installed before).
void install_quit_signals();
// The signal that asked the program to end, 0 when none has.
int quit_signal();
// Forgets a received signal (tests).
void clear_quit_signal();

} // namespace zv::pc
