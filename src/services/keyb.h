// Keyboard: an interrupt 9 handler that remembers the last byte of the keyboard controller.
#pragma once

#include <cstdint>

#include "pc.h"

namespace zv {

// What the handler shares with the program, and the handler it replaced.
struct keyb_state {
    volatile uint8_t _p60 = 0; // last byte from port 0x60 (a set-1 scan code), 0 before any key
    volatile uint8_t _p61 = 0; // port 0x61 as read in the same interrupt
    pc::Isr _keyb_old_handler = nullptr;
};
inline keyb_state keyb_st;
inline volatile uint8_t& _p60 = keyb_st._p60;
inline volatile uint8_t& _p61 = keyb_st._p61;
inline pc::Isr& _keyb_old_handler = keyb_st._keyb_old_handler;
extern const char _asci[256]; // make code -> unshifted US character, 0 where there is none

void _init_keyb();
void _keyb_new_handler();
void _keyb_clear();

void reset_keyb();

} // namespace zv
