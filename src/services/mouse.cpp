// Mouse: the driver on interrupt 0x33. The pointer is the program's own, moved by the driver's
// motion counters and held on the 640x400 virtual screen.
#include "mouse.h"

#include "pc.h"

namespace zv {

uint8_t _init_mouse() {
    // Function 0, reset and status: AX comes back 0xFFFF with a driver, unchanged (0) without.
    pc::MouseRegs r;
    r.ax = 0;
    pc::int33(r);
    const uint8_t v = static_cast<uint8_t>(r.ax & 0xFF);
    return v;
}

void _track_mouse() {
    pc::MouseRegs r;
    r.ax = 3; // button status (the driver's own position is not used)
    pc::int33(r);
    _mb = static_cast<int16_t>(r.bx);

    pc::MouseRegs q;
    q.ax = 0x0B; // motion counters since the last call, signed mickeys
    pc::int33(q);
    const int16_t _movex = static_cast<int16_t>(q.cx);
    const int16_t _movey = static_cast<int16_t>(q.dx);

    // One mickey is one pixel. The sum is formed in int so that a burst of motion cannot wrap
    // around before it is clamped.
    int x = _mx + _movex;
    int y = _my + _movey;
    if (x < 0) x = 0;
    if (x > 639) x = 639;
    if (y < 0) y = 0;
    if (y > 399) y = 399;
    _mx = static_cast<int16_t>(x);
    _my = static_cast<int16_t>(y);
}

void reset_mouse() {
    mouse_st = {};
}

} // namespace zv
