// The main menu: the sphere of points turning with the pointer, the text about the program typed
// line by line, the four activity items and the exit item; the pointer drawn over every screen;
// and the inclusive rectangle tests every hot spot of the program uses. (The return to the menu
// from an activity is in handover.h.)
#pragma once

#include "app.h"
#include "handover.h"

namespace zv {

// What the menu keeps from one frame to the next.
struct menu_state {
    // Positions of the menu items (top-left corners of their pictures). They never move, but
    // the program kept them as variables, read through the item table's pointers.
    int _tutor_x = 55, _tutor_y = 138;  // tutorial
    int _inter_x = 55, _inter_y = 180;  // simulation
    int _latih_x = 55, _latih_y = 219;  // quiz
    int _rumus_x = 55, _rumus_y = 260;  // formula sheet
    int _tamat_x = 586, _tamat_y = 378; // exit
    // Rotation of the sphere, as indices 0..359 into the sine and cosine tables.
    int rotx = 0, roty = 0, rotz = 0;
    // _environment_effect: the line being typed is complete and is being held.
    int env_k = 0;
};
inline menu_state menu_st;
inline int& _tutor_x = menu_st._tutor_x;
inline int& _tutor_y = menu_st._tutor_y;
inline int& _inter_x = menu_st._inter_x;
inline int& _inter_y = menu_st._inter_y;
inline int& _latih_x = menu_st._latih_x;
inline int& _latih_y = menu_st._latih_y;
inline int& _rumus_x = menu_st._rumus_x;
inline int& _rumus_y = menu_st._rumus_y;
inline int& _tamat_x = menu_st._tamat_x;
inline int& _tamat_y = menu_st._tamat_y;
inline int& rotx = menu_st.rotx;
inline int& roty = menu_st.roty;
inline int& rotz = menu_st.rotz;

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

// Returns the menu's globals and statics to their start values.
void reset_menu();

} // namespace zv
