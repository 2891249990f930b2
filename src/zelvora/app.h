// The courseware's shared state: the mode flags through which the screens hand over to each
// other, and the few globals that several screens read and write. Each is commented with the
// screen that owns it. Every screen's private progress lives in its own unit.
#pragma once

#include <cstdint>

namespace zv {

// Mode flags (0 or 1). A screen runs while its flag is set; whoever ends it clears the flag.
extern int _options;    // main menu shown                        (initial 1)
extern int _tutorial;   // tutorial runs
extern int _interaktif; // simulation runs
extern int _latihan;    // quiz runs
extern int _rumus;      // formula sheet runs
extern int _goto_main;  // return to the menu runs
extern int _switching;  // tutorial page change runs
extern int _newconfirm; // exit dialog shown
extern int _tamat;      // the frame loop ends after this frame

// Frame loop (main).
extern int _rec, _op60, _op61; // key-edge detection
extern int fps;                // frames in the last whole second; 80 during the splashes
extern int p;                  // frames since the seconds value last changed
extern char oldsec, newsec;
extern char ss[25]; // decimal text for the overlay (the quiz uses it too)

// Main menu and the return to it.
extern int _myblend;           // menu fade-out level counted down by the chosen activity
extern int _doneswitchfadeout; // the menu is fading back in; activities draw nothing
extern int _mysel;             // menu text line being typed

// Text effects.
extern int _reset_text;  // restarts _ptext                         (initial 1)
extern int mytexti;      // characters shown by _put_text
extern int _reset_gtext; // restarts _put_text
extern int _resettext;   // restarts _done_text
extern int _new_text;    // restarts _pslow

// Pages and page switching.
extern int _topage, _inpage, _mypageblend;
extern int _myk[10];
extern int first; // (initial 1)

// Tutorial.
extern int _mytutorial;
extern int _selected;
extern int _selbrightness[10];

// A point of the menu's sphere.
struct _3dpixel {
    double x, y, z;
};
extern _3dpixel _poly[800];

// Returns every global above to its start value.
void reset_app_state();

} // namespace zv
