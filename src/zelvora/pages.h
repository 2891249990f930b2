// The nine pages of notes (declared in tutorial.h); this header only gives the tutorial unit
// the reset of the pages' own statics.
#pragma once

#include "tutorial.h"

namespace zv {

// Returns every page's statics to their values at program start.
void reset_pages();

} // namespace zv
