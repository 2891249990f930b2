// Mouse: driver check and the once-per-frame pointer update.
#pragma once

#include <cstdint>

namespace zv {

// The pointer on the virtual screen and the button word (bit 0 left, bit 1 right).
struct mouse_state {
    int16_t _mx = 0, _my = 0, _mb = 0;
};
inline mouse_state mouse_st;
inline int16_t& _mx = mouse_st._mx;
inline int16_t& _my = mouse_st._my;
inline int16_t& _mb = mouse_st._mb;

uint8_t _init_mouse();
void _track_mouse();

void reset_mouse();

} // namespace zv
