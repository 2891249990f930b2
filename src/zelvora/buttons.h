// The page buttons at the bottom right (main, next, back) and the exit dialog that slides in
// from the right edge of the screen. (The tutorial's page change is in handover.h.)
#pragma once

#include "handover.h"

namespace zv {

// Button positions (top-left corners of their pictures).
inline constexpr int _mainx = 541, _mainy = 377; // main
inline constexpr int _backx = 500, _backy = 375; // back
inline constexpr int _nextx = 590, _nexty = 375; // next

// Draw and run the main button: a click asks for the return to the menu (_goto_main).
void _main_button();
// Draw and run the next or back button: a click asks for a change to page p (_switching).
void _next_button(int p);
void _back_button(int p);

// Clears the step latches of the page shown and restarts its texts.
void _clear_myk();

// One frame of the exit dialog with title t and question s. Returns 0 on every frame but the
// last, on which it clears _newconfirm and returns 1 for yes or 0 for no.
int _confirm(const char* t, const char* s);

// Returns the buttons' and the dialog's globals and statics to their start values.
void reset_buttons();

} // namespace zv
