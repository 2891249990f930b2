// SDL scancodes (USB HID usage positions) to the PC keyboard's scan code set 1, the bytes the
// keyboard controller of an AT delivers at port 0x60 in translated mode.
#include <SDL.h>

#include <cstdint>

#include "scan_codes.h"
#include "sdl_keys.h"

namespace zv::pc {

namespace {

// Ties one SDL scancode to the key it stands for; set1_bytes searches these pairs by the first
// field and turns the second into bytes.
struct Entry {
    // A physical position, independent of the user's layout, which suits set 1, since its codes
    // name positions too.
    SDL_Scancode sc;
    // Whether the key takes the 0xE0 prefix is part of this value, so the table needs no separate
    // mark for extended keys.
    ScanKey key;
};

// Each scancode appears once, but two may lead to the same key: NONUSHASH, the extra key of ISO
// keyboards, sends the same codes as BACKSLASH. Keys that share a make code in set 1 stay apart by
// the prefix: RETURN is 0x1C and KP_ENTER 0xE0 0x1C. Print Screen and Pause have no entry; Pause,
// whose set-1 sequence starts with 0xE1, would not fit in the two bytes of set1_bytes either.
constexpr Entry kMap[] = {
    {SDL_SCANCODE_ESCAPE, key::esc},
    {SDL_SCANCODE_1, key::digit1},
    {SDL_SCANCODE_2, key::digit2},
    {SDL_SCANCODE_3, key::digit3},
    {SDL_SCANCODE_4, key::digit4},
    {SDL_SCANCODE_5, key::digit5},
    {SDL_SCANCODE_6, key::digit6},
    {SDL_SCANCODE_7, key::digit7},
    {SDL_SCANCODE_8, key::digit8},
    {SDL_SCANCODE_9, key::digit9},
    {SDL_SCANCODE_0, key::digit0},
    {SDL_SCANCODE_MINUS, key::minus},
    {SDL_SCANCODE_EQUALS, key::equals},
    {SDL_SCANCODE_BACKSPACE, key::backspace},
    {SDL_SCANCODE_TAB, key::tab},
    {SDL_SCANCODE_Q, key::q},
    {SDL_SCANCODE_W, key::w},
    {SDL_SCANCODE_E, key::e},
    {SDL_SCANCODE_R, key::r},
    {SDL_SCANCODE_T, key::t},
    {SDL_SCANCODE_Y, key::y},
    {SDL_SCANCODE_U, key::u},
    {SDL_SCANCODE_I, key::i},
    {SDL_SCANCODE_O, key::o},
    {SDL_SCANCODE_P, key::p},
    {SDL_SCANCODE_LEFTBRACKET, key::left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, key::right_bracket},
    {SDL_SCANCODE_RETURN, key::enter},
    {SDL_SCANCODE_LCTRL, key::left_ctrl},
    {SDL_SCANCODE_A, key::a},
    {SDL_SCANCODE_S, key::s},
    {SDL_SCANCODE_D, key::d},
    {SDL_SCANCODE_F, key::f},
    {SDL_SCANCODE_G, key::g},
    {SDL_SCANCODE_H, key::h},
    {SDL_SCANCODE_J, key::j},
    {SDL_SCANCODE_K, key::k},
    {SDL_SCANCODE_L, key::l},
    {SDL_SCANCODE_SEMICOLON, key::semicolon},
    {SDL_SCANCODE_APOSTROPHE, key::apostrophe},
    {SDL_SCANCODE_GRAVE, key::grave},
    {SDL_SCANCODE_LSHIFT, key::left_shift},
    {SDL_SCANCODE_BACKSLASH, key::backslash},
    {SDL_SCANCODE_NONUSHASH, key::backslash},
    {SDL_SCANCODE_Z, key::z},
    {SDL_SCANCODE_X, key::x},
    {SDL_SCANCODE_C, key::c},
    {SDL_SCANCODE_V, key::v},
    {SDL_SCANCODE_B, key::b},
    {SDL_SCANCODE_N, key::n},
    {SDL_SCANCODE_M, key::m},
    {SDL_SCANCODE_COMMA, key::comma},
    {SDL_SCANCODE_PERIOD, key::period},
    {SDL_SCANCODE_SLASH, key::slash},
    {SDL_SCANCODE_RSHIFT, key::right_shift},
    {SDL_SCANCODE_KP_MULTIPLY, key::kp_multiply},
    {SDL_SCANCODE_LALT, key::left_alt},
    {SDL_SCANCODE_SPACE, key::space},
    {SDL_SCANCODE_CAPSLOCK, key::caps_lock},
    {SDL_SCANCODE_F1, key::f1},
    {SDL_SCANCODE_F2, key::f2},
    {SDL_SCANCODE_F3, key::f3},
    {SDL_SCANCODE_F4, key::f4},
    {SDL_SCANCODE_F5, key::f5},
    {SDL_SCANCODE_F6, key::f6},
    {SDL_SCANCODE_F7, key::f7},
    {SDL_SCANCODE_F8, key::f8},
    {SDL_SCANCODE_F9, key::f9},
    {SDL_SCANCODE_F10, key::f10},
    {SDL_SCANCODE_NUMLOCKCLEAR, key::num_lock},
    {SDL_SCANCODE_SCROLLLOCK, key::scroll_lock},
    {SDL_SCANCODE_KP_7, key::kp_7},
    {SDL_SCANCODE_KP_8, key::kp_8},
    {SDL_SCANCODE_KP_9, key::kp_9},
    {SDL_SCANCODE_KP_MINUS, key::kp_minus},
    {SDL_SCANCODE_KP_4, key::kp_4},
    {SDL_SCANCODE_KP_5, key::kp_5},
    {SDL_SCANCODE_KP_6, key::kp_6},
    {SDL_SCANCODE_KP_PLUS, key::kp_plus},
    {SDL_SCANCODE_KP_1, key::kp_1},
    {SDL_SCANCODE_KP_2, key::kp_2},
    {SDL_SCANCODE_KP_3, key::kp_3},
    {SDL_SCANCODE_KP_0, key::kp_0},
    {SDL_SCANCODE_KP_PERIOD, key::kp_period},
    {SDL_SCANCODE_NONUSBACKSLASH, key::intl_backslash},
    {SDL_SCANCODE_F11, key::f11},
    {SDL_SCANCODE_F12, key::f12},
    // The keys the enhanced keyboard added.
    {SDL_SCANCODE_KP_ENTER, key::kp_enter},
    {SDL_SCANCODE_RCTRL, key::right_ctrl},
    {SDL_SCANCODE_KP_DIVIDE, key::kp_divide},
    {SDL_SCANCODE_RALT, key::right_alt},
    {SDL_SCANCODE_HOME, key::home},
    {SDL_SCANCODE_UP, key::up},
    {SDL_SCANCODE_PAGEUP, key::page_up},
    {SDL_SCANCODE_LEFT, key::left},
    {SDL_SCANCODE_RIGHT, key::right},
    {SDL_SCANCODE_END, key::end},
    {SDL_SCANCODE_DOWN, key::down},
    {SDL_SCANCODE_PAGEDOWN, key::page_down},
    {SDL_SCANCODE_INSERT, key::insert},
    {SDL_SCANCODE_DELETE, key::del},
    {SDL_SCANCODE_LGUI, key::left_gui},
    {SDL_SCANCODE_RGUI, key::right_gui},
    {SDL_SCANCODE_APPLICATION, key::menu},
};

} // namespace

// Finds the key and leaves the bytes to scan_bytes, whose count it returns. In set 1 a break code
// is the make code with bit 7 set, so releasing the left Ctrl (0x1D) is 0x9D and releasing the
// right one 0xE0 0x9D. The array parameter is really a pointer, so the compiler does not check its
// size: the caller must provide room for two bytes. The scancode is an int so that the header can
// do without SDL's types.
int set1_bytes(int sdl_scancode, bool release, uint8_t out[2]) {
    // The first match ends the search. A number that is no SDL scancode at all simply matches
    // nothing.
    for (const Entry& e : kMap)
        if (e.sc == sdl_scancode) return scan_bytes(e.key, release, out);
    // Nothing has been written to out here, so the caller may read only as many bytes as the count
    // says. SdlWindow::key loops up to that count, and so an unmapped key puts nothing into the
    // latch.
    return 0;
}

} // namespace zv::pc
