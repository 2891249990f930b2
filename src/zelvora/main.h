// The life of the program: start-up with its diagnostics, the two splash sequences, the frame
// loop that runs every screen, and the shutdown.
#pragma once

namespace zv {

// The program's own main: argv[1] is its first argument ("-x" forces the 640x480 mode).
// Returns 0 after a normal end and -1 after a start-up failure.
int zelvora_main(int argc, char** argv);

// Returns every unit of the program and the machine to their start state.
void reset_all();

} // namespace zv
