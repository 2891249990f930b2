// Mouse: driver check and the once-per-frame pointer update.
#pragma once

#include <cstdint>

namespace zv {

extern int16_t _mx, _my, _mb;

uint8_t _init_mouse();
void _track_mouse();

void reset_mouse();

} // namespace zv
