// The free-space simulation: a ball in a box under a gravity value the learner types in. The
// ball is dragged into place with the left button, given a velocity by pulling an arrow out of it
// with the right button, and started, stopped and reset with three small text buttons.
// _goto_interaktif() is one frame of the screen; the frame loop calls it while _interaktif is set.
#pragma once

#include <cstdint>

namespace zv {

// A hot rectangle, edges included.
struct bound {
    int x, y, x2, y2;
};

// The start/stop, reset and gravity buttons (set on every frame).
extern bound mula, reset, zelvora;
// Their captions: capt is "mula" while stopped and " xx " while running.
extern const char* capt;
extern const char* capt2;
extern const char* capt3;
// The gravity value being typed: at most 6 characters and a terminator.
extern char gtext[7];
// The text made by getstring.
extern char _mystr[10];

// One frame of the simulation; always returns 0.
int _goto_interaktif();

// The readout text of v in _mystr: five significant digits, at least four decimals below 1
// (9.81 -> "9.8100", -12.5 -> "-12.500", 0.0123 -> "0.0123", 12345.6 -> "12345.").
void getstring(double v);

// The number a typed gravity text stands for: its longest leading decimal number (0 for none),
// held at 9999.9 at the top, and at 0.0001 for any positive value below that.
double _gravity_value(const char* text);

// The gravity entry's reaction to one key event, scan code `code`: a digit or full stop of the
// main row is appended while fewer than 6 are typed, backspace takes the last one back, Enter
// takes the value (_gravity_value) and closes the entry.
void _gravity_key(uint8_t code);

// The screen's progress, for inspection.
struct _interaktif_state {
    double x, y, vx, vy, g;
    double x2, y2, x3, y3;
    int v, v2;
    int move, move2, click, eg, j, j2, l;
    char c;
};
const _interaktif_state& interaktif_state();
// Opens the gravity entry as its button does (clears gtext and the count).
void _open_gravity_entry();

// Returns the screen's statics and globals to their start values.
void reset_simulation();

} // namespace zv
