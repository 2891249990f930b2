// The PC keyboard's keys as the keyboard controller of an AT delivers them at port 0x60 in
// translated mode: scan code set 1, a make code (the break code is it with bit 7 set) and, for
// the keys the enhanced keyboard added, the 0xE0 prefix before it. Every table that turns a
// front end's keys into these (the window's, the page's, the script's key names) and every unit
// that reacts to a key names them from here.
#pragma once

#include <cstdint>

namespace zv::pc {

struct ScanKey {
    uint8_t make;
    bool extended = false; // sent after 0xE0
};

// The bytes of a press (or, with `release`, of a release) of `k` in `out`: 1 or 2 of them.
constexpr int scan_bytes(ScanKey k, bool release, uint8_t out[2]) {
    const uint8_t code = release ? uint8_t(k.make | 0x80) : k.make;
    if (k.extended) {
        out[0] = 0xE0;
        out[1] = code;
        return 2;
    }
    out[0] = code;
    return 1;
}

namespace key {
// The keys of the 84-key keyboard, in the order of their make codes.
inline constexpr ScanKey esc{0x01};
inline constexpr ScanKey digit1{0x02};
inline constexpr ScanKey digit2{0x03};
inline constexpr ScanKey digit3{0x04};
inline constexpr ScanKey digit4{0x05};
inline constexpr ScanKey digit5{0x06};
inline constexpr ScanKey digit6{0x07};
inline constexpr ScanKey digit7{0x08};
inline constexpr ScanKey digit8{0x09};
inline constexpr ScanKey digit9{0x0A};
inline constexpr ScanKey digit0{0x0B};
inline constexpr ScanKey minus{0x0C};
inline constexpr ScanKey equals{0x0D};
inline constexpr ScanKey backspace{0x0E};
inline constexpr ScanKey tab{0x0F};
inline constexpr ScanKey q{0x10};
inline constexpr ScanKey w{0x11};
inline constexpr ScanKey e{0x12};
inline constexpr ScanKey r{0x13};
inline constexpr ScanKey t{0x14};
inline constexpr ScanKey y{0x15};
inline constexpr ScanKey u{0x16};
inline constexpr ScanKey i{0x17};
inline constexpr ScanKey o{0x18};
inline constexpr ScanKey p{0x19};
inline constexpr ScanKey left_bracket{0x1A};
inline constexpr ScanKey right_bracket{0x1B};
inline constexpr ScanKey enter{0x1C};
inline constexpr ScanKey left_ctrl{0x1D};
inline constexpr ScanKey a{0x1E};
inline constexpr ScanKey s{0x1F};
inline constexpr ScanKey d{0x20};
inline constexpr ScanKey f{0x21};
inline constexpr ScanKey g{0x22};
inline constexpr ScanKey h{0x23};
inline constexpr ScanKey j{0x24};
inline constexpr ScanKey k{0x25};
inline constexpr ScanKey l{0x26};
inline constexpr ScanKey semicolon{0x27};
inline constexpr ScanKey apostrophe{0x28};
inline constexpr ScanKey grave{0x29};
inline constexpr ScanKey left_shift{0x2A};
inline constexpr ScanKey backslash{0x2B};
inline constexpr ScanKey z{0x2C};
inline constexpr ScanKey x{0x2D};
inline constexpr ScanKey c{0x2E};
inline constexpr ScanKey v{0x2F};
inline constexpr ScanKey b{0x30};
inline constexpr ScanKey n{0x31};
inline constexpr ScanKey m{0x32};
inline constexpr ScanKey comma{0x33};
inline constexpr ScanKey period{0x34};
inline constexpr ScanKey slash{0x35};
inline constexpr ScanKey right_shift{0x36};
inline constexpr ScanKey kp_multiply{0x37};
inline constexpr ScanKey left_alt{0x38};
inline constexpr ScanKey space{0x39};
inline constexpr ScanKey caps_lock{0x3A};
inline constexpr ScanKey f1{0x3B};
inline constexpr ScanKey f2{0x3C};
inline constexpr ScanKey f3{0x3D};
inline constexpr ScanKey f4{0x3E};
inline constexpr ScanKey f5{0x3F};
inline constexpr ScanKey f6{0x40};
inline constexpr ScanKey f7{0x41};
inline constexpr ScanKey f8{0x42};
inline constexpr ScanKey f9{0x43};
inline constexpr ScanKey f10{0x44};
inline constexpr ScanKey num_lock{0x45};
inline constexpr ScanKey scroll_lock{0x46};
inline constexpr ScanKey kp_7{0x47};
inline constexpr ScanKey kp_8{0x48};
inline constexpr ScanKey kp_9{0x49};
inline constexpr ScanKey kp_minus{0x4A};
inline constexpr ScanKey kp_4{0x4B};
inline constexpr ScanKey kp_5{0x4C};
inline constexpr ScanKey kp_6{0x4D};
inline constexpr ScanKey kp_plus{0x4E};
inline constexpr ScanKey kp_1{0x4F};
inline constexpr ScanKey kp_2{0x50};
inline constexpr ScanKey kp_3{0x51};
inline constexpr ScanKey kp_0{0x52};
inline constexpr ScanKey kp_period{0x53};
inline constexpr ScanKey intl_backslash{0x56};
inline constexpr ScanKey f11{0x57};
inline constexpr ScanKey f12{0x58};
// The keys the enhanced keyboard added, sent after 0xE0.
inline constexpr ScanKey kp_enter{0x1C, true};
inline constexpr ScanKey right_ctrl{0x1D, true};
inline constexpr ScanKey kp_divide{0x35, true};
inline constexpr ScanKey right_alt{0x38, true};
inline constexpr ScanKey home{0x47, true};
inline constexpr ScanKey up{0x48, true};
inline constexpr ScanKey page_up{0x49, true};
inline constexpr ScanKey left{0x4B, true};
inline constexpr ScanKey right{0x4D, true};
inline constexpr ScanKey end{0x4F, true};
inline constexpr ScanKey down{0x50, true};
inline constexpr ScanKey page_down{0x51, true};
inline constexpr ScanKey insert{0x52, true};
inline constexpr ScanKey del{0x53, true};
inline constexpr ScanKey left_gui{0x5B, true};
inline constexpr ScanKey right_gui{0x5C, true};
inline constexpr ScanKey menu{0x5D, true};
} // namespace key

} // namespace zv::pc
