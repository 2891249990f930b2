// The screen store (an XMS copy of the virtual screen that every frame starts from,
// kScreenStoreBytes in xms.h), the menu background loaded into it, the clock's seconds and the
// frame-counted waits.
#pragma once

#include <cstdint>

namespace zv {

struct store_state {
    uint16_t _xms_h = 0; // the screen store's XMS handle
    // The counter of each wait function.
    struct {
        int wait = 0, wait2 = 0, wait3 = 0, text = 0, done = 0;
    } waits;
};
inline store_state store_st;
inline uint16_t& _xms_h = store_st._xms_h;

// The virtual screen from the store (four bank slots, then the 12-byte trailer).
void _send_xms_virtual();
// The whole store, trailer included, to 0.
void _clear_xms();
// The background record of the archive (at _cptr) into the store, and the six master palettes;
// prints "success\n".
void _load_background();

// The seconds (0..59) of the DOS time of day.
unsigned char getsec();

// Each returns 1 once t units of 1/80 second have passed, counted in frames with fps: the
// (t * fps / 80 + 2)-th call since its counter was last 0. One counter per function, shared
// by all its callers.
int _wait(int t);
int _wait2(int t);
int _wait3(int t);
int _wait_text(int t);
int _wait_done(int t);

void reset_store();

} // namespace zv
