// The page's input: keys, the pointer and its buttons, through the input latch.
#include <algorithm>

#include "pc.h"
#include "web_backend.h"

namespace zv::pc {

WebInput& web_input() {
    static WebInput input;
    return input;
}

bool WebInput::key(const char* code, bool down, bool repeat) {
    const int sc = web_scan_code(code);
    if (sc == 0) return false; // media and browser keys, keys the PC never had
    const bool extended = (sc & 0xFF00) == 0xE000;
    const uint8_t make = uint8_t(sc & 0x7F);
    bool& held = held_[extended ? 1 : 0][make];
    if (!down && !held) return true; // its press went elsewhere (before the page had focus)
    held = down;
    if (extended) latch_.key_byte(0xE0, repeat);
    // A held key repeats its make code, as the keyboard's typematic repeat does.
    latch_.key_byte(down ? make : uint8_t(make | 0x80), repeat);
    return true;
}

void WebInput::release_all() {
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 128; ++k) {
            if (!held_[e][k]) continue;
            held_[e][k] = false;
            if (e) latch_.key_byte(0xE0);
            latch_.key_byte(uint8_t(k | 0x80));
        }
    if (buttons_) buttons(0);
}

void WebInput::pointer(int x, int y) {
    if (!graphics_) return;
    const int vx = std::clamp(x, 0, 639);
    const int vy = std::clamp(y - frame_top_, 0, std::max(0, frame_rows_ - 1));
    if (motion_held_) {
        held_dx_ += vx - queued_x_;
        held_dy_ += vy - queued_y_;
    } else {
        latch_.mouse_motion(vx - queued_x_, vy - queued_y_);
    }
    queued_x_ = vx;
    queued_y_ = vy;
}

void WebInput::release_motion() {
    if (!motion_held_ || latch_.mouse_waiting()) return;
    motion_held_ = false;
    latch_.mouse_motion(held_dx_, held_dy_);
    held_dx_ = held_dy_ = 0;
}

void WebInput::buttons(uint16_t b) {
    b &= 7;
    if (!graphics_) {
        // The console's prompt waits for Enter: a tap or a click on it answers as Enter does.
        if ((b & 1) && !(buttons_ & 1)) {
            latch_.key_byte(0x1C);
            latch_.key_byte(0x9C);
        }
        buttons_ = b;
        return;
    }
    if (b == buttons_) return;
    buttons_ = b;
    latch_.mouse_buttons(b);
    motion_held_ = true;
}

void WebInput::screen_shown(const WebCanvas& c, const Screen& s) {
    const bool g = is_graphics_mode(c.mode());
    if (g && !graphics_) {
        // Graphics has begun and the mouse driver has put the pointer at its start position:
        // motion is reported from there, so the drawn pointer goes to where the page's
        // pointer is at its first move.
        queued_x_ = s.pointer_x;
        queued_y_ = s.pointer_y;
        buttons_ = 0; // a button held over the console is not a click on the picture
    }
    graphics_ = g;
    frame_top_ = c.frame_top();
    frame_rows_ = c.frame_rows();
}

void WebInput::key_byte(uint8_t b) {
    keyboard_byte(b);
}
void WebInput::mouse_motion(int dx, int dy) {
    pc::mouse_motion(dx, dy);
}
void WebInput::mouse_buttons(uint16_t b) {
    pc::mouse_buttons(b);
}

} // namespace zv::pc
