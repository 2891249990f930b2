// Ending the program from outside: SIGINT (Ctrl+C in the terminal) and SIGTERM (a shutdown, a
// `kill`, a session ending) ask the program to leave the way closing the window does, so the
// palette fades out where it would, everything is given back in order and the exit code is 0.
// The handler only records the signal; the machine's quit request (pc::quit_requested) reads it
// at the next frame, poll or delay.
#pragma once

namespace zv::pc {

// Installs the handler for SIGINT and SIGTERM (replacing one a library installed before).
void install_quit_signals();
// The signal that asked the program to end, 0 when none has.
int quit_signal();
// Forgets a received signal (tests).
void clear_quit_signal();

} // namespace zv::pc
