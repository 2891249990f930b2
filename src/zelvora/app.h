// The courseware's shared state: the mode flags through which the screens hand over to each
// other, and the few globals that several screens read and write. Each is commented with the
// screen that owns it. Every screen's private progress lives in its own unit.
#pragma once

#include <cstdint>

#include "handover.h"

namespace zv {

// A point of the menu's sphere.
struct _3dpixel {
    double x, y, z;
};

// Everything the screens share, with the values it has when the program starts (the flags of
// the hand-overs between screens are in handover.h). The mode flags are 0 or 1: a screen runs
// while its flag is set, and whoever ends it clears the flag.
struct app_state {
    // Mode flags.
    int _options = 1;    // main menu shown
    int _tutorial = 0;   // tutorial runs
    int _interaktif = 0; // simulation runs
    int _latihan = 0;    // quiz runs
    int _rumus = 0;      // formula sheet runs
    int _newconfirm = 0; // exit dialog shown
    int _tamat = 0;      // the frame loop ends after this frame

    // Frame loop (main).
    int _rec = 0, _op60 = 0, _op61 = 0; // key-edge detection: new key seen, last port values
    int fps = 0;                        // frames in the last whole second; 80 during the splashes
    int p = 0;                          // frames since the seconds value last changed
    char oldsec = 0, newsec = 0;        // the seconds value of the last change, of this frame
    char ss[25] = {};                   // decimal text for the overlay (the quiz uses it too)

    // Main menu and the return to it.
    int _mysel = 0; // menu text line being typed

    // Text effects.
    int _reset_text = 1;  // restarts _ptext
    int mytexti = 0;      // characters shown by _put_text
    int _reset_gtext = 0; // restarts _put_text
    int _resettext = 0;   // restarts _done_text
    int _new_text = 0;    // restarts _pslow

    // Pages and page switching.
    int _topage = 0, _inpage = 0; // page asked for, page shown (0: the index)
    int _myk[10] = {};            // each caption of the page has been typed
    int first = 1;                // the page shown has not yet run its first frame

    // Tutorial.
    int _mytutorial = 0; // furthest page opened (0: none; else the tutorial opens on its index)
    int _selected = 0;   // index entry under the pointer
    int _selbrightness[10] = {}; // brightness of each index entry

    _3dpixel _poly[800] = {}; // the menu's sphere, as loaded
};
inline app_state app;

// The program's names for the shared state.
inline int& _options = app._options;
inline int& _tutorial = app._tutorial;
inline int& _interaktif = app._interaktif;
inline int& _latihan = app._latihan;
inline int& _rumus = app._rumus;
inline int& _newconfirm = app._newconfirm;
inline int& _tamat = app._tamat;
inline int& _rec = app._rec;
inline int& _op60 = app._op60;
inline int& _op61 = app._op61;
inline int& fps = app.fps;
inline int& _mysel = app._mysel;
inline int& _reset_text = app._reset_text;
inline int& mytexti = app.mytexti;
inline int& _reset_gtext = app._reset_gtext;
inline int& _resettext = app._resettext;
inline int& _new_text = app._new_text;
inline int& _topage = app._topage;
inline int& _inpage = app._inpage;
inline int (&_myk)[10] = app._myk;
inline int& _mytutorial = app._mytutorial;
inline int& _selected = app._selected;
inline int (&_selbrightness)[10] = app._selbrightness;
inline _3dpixel (&_poly)[800] = app._poly;

// Returns the shared state to its start values.
void reset_app_state();

} // namespace zv
