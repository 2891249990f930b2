// Keyboard: an interrupt 9 handler that remembers the last byte of the keyboard controller.
#pragma once

#include <cstdint>

namespace zv {

extern volatile uint8_t _p60;
extern volatile uint8_t _p61;
extern const char _asci[256];

void _init_keyb();
void _keyb_new_handler();
void _keyb_clear();

void reset_keyb();

} // namespace zv
