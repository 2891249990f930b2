// The page's keys: the PC keyboard's scan codes by the browser's KeyboardEvent.code names.
#include <cstring>

#include "scan_codes.h"
#include "web_backend.h"

namespace zv::pc {

namespace {

// The PC keyboard's keys by KeyboardEvent.code, in the order of their set-1 make codes; the
// keys of the enhanced keyboard that the PC sends after 0xE0 last.
struct WebKey {
    // Compared byte for byte and case included, so it must be spelled exactly as the browser
    // spells it. It names a place on the keyboard, not a letter: KeyQ is the key at the Q position
    // whatever layout the user has.
    const char* code;
    // The make code and the extended flag, which web_scan_code packs into one number.
    ScanKey key;
};

// Several names may share a key, as MetaLeft and OSLeft do, so the table can't be read backwards
// to one name. No name appears twice; if one did, the first entry would win. The order has no
// effect on the result.
constexpr WebKey kWebKeys[] = {
    {"Escape", key::esc},
    {"Digit1", key::digit1},
    {"Digit2", key::digit2},
    {"Digit3", key::digit3},
    {"Digit4", key::digit4},
    {"Digit5", key::digit5},
    {"Digit6", key::digit6},
    {"Digit7", key::digit7},
    {"Digit8", key::digit8},
    {"Digit9", key::digit9},
    {"Digit0", key::digit0},
    {"Minus", key::minus},
    {"Equal", key::equals},
    {"Backspace", key::backspace},
    {"Tab", key::tab},
    {"KeyQ", key::q},
    {"KeyW", key::w},
    {"KeyE", key::e},
    {"KeyR", key::r},
    {"KeyT", key::t},
    {"KeyY", key::y},
    {"KeyU", key::u},
    {"KeyI", key::i},
    {"KeyO", key::o},
    {"KeyP", key::p},
    {"BracketLeft", key::left_bracket},
    {"BracketRight", key::right_bracket},
    {"Enter", key::enter},
    {"ControlLeft", key::left_ctrl},
    {"KeyA", key::a},
    {"KeyS", key::s},
    {"KeyD", key::d},
    {"KeyF", key::f},
    {"KeyG", key::g},
    {"KeyH", key::h},
    {"KeyJ", key::j},
    {"KeyK", key::k},
    {"KeyL", key::l},
    {"Semicolon", key::semicolon},
    {"Quote", key::apostrophe},
    {"Backquote", key::grave},
    {"ShiftLeft", key::left_shift},
    {"Backslash", key::backslash},
    {"KeyZ", key::z},
    {"KeyX", key::x},
    {"KeyC", key::c},
    {"KeyV", key::v},
    {"KeyB", key::b},
    {"KeyN", key::n},
    {"KeyM", key::m},
    {"Comma", key::comma},
    {"Period", key::period},
    {"Slash", key::slash},
    {"ShiftRight", key::right_shift},
    {"NumpadMultiply", key::kp_multiply},
    {"AltLeft", key::left_alt},
    {"Space", key::space},
    {"CapsLock", key::caps_lock},
    {"F1", key::f1},
    {"F2", key::f2},
    {"F3", key::f3},
    {"F4", key::f4},
    {"F5", key::f5},
    {"F6", key::f6},
    {"F7", key::f7},
    {"F8", key::f8},
    {"F9", key::f9},
    {"F10", key::f10},
    {"NumLock", key::num_lock},
    {"ScrollLock", key::scroll_lock},
    {"Numpad7", key::kp_7},
    {"Numpad8", key::kp_8},
    {"Numpad9", key::kp_9},
    {"NumpadSubtract", key::kp_minus},
    {"Numpad4", key::kp_4},
    {"Numpad5", key::kp_5},
    {"Numpad6", key::kp_6},
    {"NumpadAdd", key::kp_plus},
    {"Numpad1", key::kp_1},
    {"Numpad2", key::kp_2},
    {"Numpad3", key::kp_3},
    {"Numpad0", key::kp_0},
    {"NumpadDecimal", key::kp_period},
    {"IntlBackslash", key::intl_backslash}, // the key left of Z on keyboards of Europe
    {"F11", key::f11},
    {"F12", key::f12},
    {"NumpadEnter", key::kp_enter},
    {"ControlRight", key::right_ctrl},
    {"NumpadDivide", key::kp_divide},
    {"AltRight", key::right_alt},
    {"Home", key::home},
    {"ArrowUp", key::up},
    {"PageUp", key::page_up},
    {"ArrowLeft", key::left},
    {"ArrowRight", key::right},
    {"End", key::end},
    {"ArrowDown", key::down},
    {"PageDown", key::page_down},
    {"Insert", key::insert},
    {"Delete", key::del},
    {"MetaLeft", key::left_gui},
    {"MetaRight", key::right_gui},
    {"OSLeft", key::left_gui}, // the Windows keys as older browsers name them
    {"OSRight", key::right_gui},
    {"ContextMenu", key::menu},
};

} // namespace

// Packs a key into one int: the make code in the low byte, with 0xE0 in the byte above for an
// extended key. With the set-1 make code 0x1D, ControlLeft gives 0x1D and ControlRight 0xE01D.
// Press and release are not told apart here; the result is the make code for both.
int web_scan_code(const char* code) {
    // strcmp must not be given a null pointer, so null is answered like an unknown name.
    if (!code) return 0;
    // A linear search to the first equal name. The parentheses around the conditional in the
    // return matter: without them the make code would be ORed into the 0 alone and lost for
    // extended keys.
    for (const WebKey& k : kWebKeys)
        if (std::strcmp(k.code, code) == 0) return (k.key.extended ? 0xE000 : 0) | k.key.make;
    // No set-1 make code is 0, so 0 can stand for no key. PrintScreen and Pause have no entry and
    // end here.
    return 0;
}

} // namespace zv::pc
