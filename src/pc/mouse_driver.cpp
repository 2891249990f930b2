// The mouse driver (interrupt 33h): reset, position and buttons, motion counters.
#include "machine.h"

#include <algorithm>

namespace zv::pc {

using namespace detail;

namespace {
// Motion beyond the signed 16-bit range is dropped, not kept for the next call: 40000 returns
// 32767 and leaves 0.
int16_t take_counter(int32_t& c) {
    const int32_t v = c < -32768 ? -32768 : c > 32767 ? 32767 : c;
    c = 0;
    return int16_t(v);
}
} // namespace

void int33(MouseRegs& r) {
    Machine& mc = m();
    if (!g_config.mouse_present) return; // the vector points at an IRET: nothing changes
    switch (r.ax) {
    case 0x0000:
        r.ax = 0xFFFF;
        r.bx = 3; // three buttons
        mc.mickeys_x = mc.mickeys_y = 0;
        mc.mouse_x = kPointerStartX;
        mc.mouse_y = kPointerStartY;
        break;
    case 0x0003:
        // Pumping comes before the reads, so whatever it changes in the mouse state shows in this
        // same answer.
        g_backend->pump();
        r.bx = mc.buttons;
        r.cx = uint16_t(mc.mouse_x);
        r.dx = uint16_t(mc.mouse_y);
        break;
    case 0x000B:
        g_backend->pump();
        r.cx = uint16_t(take_counter(mc.mickeys_x));
        r.dx = uint16_t(take_counter(mc.mickeys_y));
        break;
    default:
        break;
    }
}

void mouse_motion(int dx, int dy) {
    Machine& mc = m();
    mc.mickeys_x = add_motion(mc.mickeys_x, dx);
    mc.mickeys_y = add_motion(mc.mickeys_y, dy);
    // The step is cut to 1000 before the addition, so a huge dx cannot overflow; 1000 still
    // exceeds the picture's width, so one step can reach either edge.
    mc.mouse_x = std::clamp(mc.mouse_x + std::clamp(dx, -1000, 1000), 0, kPictureWidth - 1);
    mc.mouse_y = std::clamp(mc.mouse_y + std::clamp(dy, -1000, 1000), 0, kPictureRows - 1);
}

void mouse_buttons(uint16_t buttons) {
    // Keeps the low three bits, matching the three buttons that reset reports.
    m().buttons = buttons & 7;
}

} // namespace zv::pc
