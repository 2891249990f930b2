// The main menu: the sphere of points turning with the pointer, the text about the program typed
// line by line, the four activity items and the exit item; the pointer drawn over every screen;
// the return to the menu from an activity; and the inclusive rectangle tests every hot spot of
// the program uses.
#pragma once

#include "zelvora/app.h"

namespace zv {

// Positions of the menu items (top-left corners of their pictures).
extern int _tutor_x, _tutor_y; // tutorial       (55, 138)
extern int _inter_x, _inter_y; // simulation     (55, 180)
extern int _latih_x, _latih_y; // quiz           (55, 219)
extern int _rumus_x, _rumus_y; // formula sheet  (55, 260)
extern int _tamat_x, _tamat_y; // exit           (586, 378)

// Rotation of the sphere, as indices 0..359 into the sine and cosine tables.
extern int rotx, roty, rotz;

// 1 when x <= tx <= x2 and y <= ty <= y2 (both ends inclusive), else 0.
int isin(int tx, int ty, int x, int y, int x2, int y2);
// isin over catalogue picture i placed at (x, y): its width and height plus one column on the
// right and one row below. An index outside the catalogue is never hit.
int isinobj(int tx, int ty, int x, int y, unsigned int i);

// 1 while an activity or the exit dialog has been chosen: the menu items do not react.
int _opt_act();

// Draws and runs the five menu items (does nothing unless _options is set).
void _options_effect();
// The sphere and the typed text; called while _options is set.
void _environment_effect();

// Screen offsets from the sphere's centre of a point rotated by roty, rotz, rotx.
long gx(_3dpixel t);
long gy(_3dpixel t);
// Draws the 800 points of the sphere around (380, 200) in colour 186; returns 0.
int drawpoly();

// The pointer picture at the pointer position, drawn last in every frame.
void _mouse_effect();

// One frame of the 129-frame return to the menu, while _goto_main is set.
void _switch_main();

// The activity's side of leaving the menu, one frame of it: the menu's colours (entries 0..192
// and 208..239 of the menu palette) go down one level while the menu still draws, and the
// activity's own fade-in level is held at 0. On the frame the level reaches 0 the menu is left:
// the screen store is blanked and the black screen presented at once.
void _fade_menu_out();

// One frame of the fade to black that begins both screen transitions (the return to the menu
// and the page change): at level 64 the colour table as shown is saved into `_switch`, then
// entries 0..191 and 208..239 go one level down from it. `k` is the transition's own level.
void _fade_switch_step(int& k);

// The activity's side of coming in, one frame of it: while _mypageblend is below 63, entries
// 0..192 and 208..239 are set from palette `blend` at that level (0 to 62) and the level goes up
// one. Returns 1 on the frames that took a step, 0 once the activity is at full brightness.
int _fade_activity_in(void (*blend)(unsigned char, unsigned char, unsigned char));

// Returns the menu's globals and statics to their start values.
void reset_menu();

} // namespace zv
