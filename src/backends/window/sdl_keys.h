// The window's keyboard: SDL scancodes to PC scan code set 1.
#pragma once

#include <cstdint>

namespace zv::pc {

// The make (or, with `release`, break) code bytes of a key given by its SDL scancode: one byte,
// or two with the 0xE0 prefix of the extended keys. 0 for a key the PC keyboard does not have.
int set1_bytes(int sdl_scancode, bool release, uint8_t out[2]);

} // namespace zv::pc
