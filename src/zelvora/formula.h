// The formula sheet: the chapter's six formula pictures on one still screen. _goto_rumus() is one
// frame of it; the frame loop calls it while _rumus is set.
#pragma once

namespace zv {

// One frame of the formula sheet; always returns 0.
int _goto_rumus();

// The sheet keeps no state of its own; present so that every screen resets alike.
void reset_formula();

} // namespace zv
