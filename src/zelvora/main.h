// The life of the program: start-up with its diagnostics, the two splash sequences, the frame
// loop that runs every screen, and the shutdown.
#pragma once

namespace zv {

// The program's own main: argv[1] is its first argument ("-x" forces the 640x480 mode).
// Returns 0 after a normal end and -1 after a start-up failure.
int zelvora_main(int argc, char** argv);

// Once the mode is set: the first, black frame with the menu's colours in the colour table, the
// stars started, the pointer at the centre and the keys taken as they stand.
void _first_frame();

// Returns every unit of the program and the machine to their start state.
void reset_all();

// What one frame of the frame loop hands to the next: the menu palette's fade-in level (0 to 63)
// and whether the information overlay (F) is on.
struct frame_state {
    int fade = 0;
    int overlay = 0;
};

// One frame of the frame loop, up to the snapshot key and the copy to video memory: the fade-in,
// the pointer, the background from the screen store, the stars, the screen of the moment, the
// key edge, the overlay, the exit question and the pointer drawn over it all. `probe`, when
// given, runs once the background is in the virtual screen and nothing is drawn over it yet
// (measuring tools read or change the background there).
void _frame(frame_state& state, void (*probe)() = nullptr);

} // namespace zv
