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

// The screen's progress: the statics of _goto_interaktif, with the values of the first visit.
struct interaktif_statics {
    // Where every visit starts the ball, and the gravity it starts with (reset gives them back).
    static constexpr double start_x = 320, start_y = 200, start_g = 9.81;

    double x = start_x, y = start_y;   // the particle, in screen pixels (y grows downwards)
    double vx = 1, vy = 0;             // its velocity, in pixels per frame
    double g = start_g;                // the gravity value
    double x2 = start_x, y2 = start_y; // the start position (never changed)
    double x3 = start_x, y3 = start_y; // where the pointer was when the velocity was set
    int v = 0, v2 = 0;                 // half the width and half the height of the ball picture
    int move = 0;                      // the motion runs
    int move2 = 0;                     // the ball is being dragged
    int click = 0;                     // the press latch the three buttons share
    int eg = 0;                        // the gravity value is being typed
    int j = 0;                         // bounced on the floor, still below the floor line
    int j2 = 0;                        // lying on the floor
    int l = 0;                         // characters typed so far (0..6)
    char c = 0;                        // the character of the last key
};

// Everything the simulation keeps: the screen's statics and its globals.
struct simulation_state {
    interaktif_statics st;
    // The start/stop, reset and gravity buttons (set on every frame).
    bound mula = {0, 0, 0, 0}, reset = {0, 0, 0, 0}, zelvora = {0, 0, 0, 0};
    // Their captions, from the edition's table on every visit: capt is the start word while
    // stopped and the stop sign while running.
    const char* capt = nullptr;
    const char* capt2 = nullptr;
    const char* capt3 = nullptr;
    // The gravity value being typed: at most 6 characters and a terminator.
    char gtext[7] = {};
    // The text made by getstring.
    char _mystr[10] = {};
    // The number of digits getstring shows (five significant digits from 1 upwards).
    int ndig = 5;
    // The gravity entry's frame is on the screen, as last told to the platform.
    int entry_shown = 0;
};
inline simulation_state sim_st;
inline bound& mula = sim_st.mula;
inline const char*& capt = sim_st.capt;
inline const char*& capt2 = sim_st.capt2;
inline const char*& capt3 = sim_st.capt3;
inline char (&gtext)[7] = sim_st.gtext;
inline char (&_mystr)[10] = sim_st._mystr;

const interaktif_statics& interaktif_state();
// Opens the gravity entry as its button does (clears gtext and the count).
void _open_gravity_entry();

// Returns the screen's statics and globals to their start values.
void reset_simulation();

} // namespace zv
