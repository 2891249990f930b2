// Keyboard: the program takes over interrupt 9 and keeps only the last byte the keyboard
// controller delivered. There is no key buffer and no shift state: screens poll _p60.
#include "keyb.h"

namespace zv {

// Scan code set 1 make codes to the unshifted characters of a US keyboard. Break codes (bit 7
// set), the 0xE0 prefix and every key without a character map to 0.
const char _asci[256] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7',  '8', '9', '0',  '-', '=', 0,   0,   // 0x00
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o',  'p', '[', ']',  0,   0,   'a', 's', // 0x10
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', 0,   0,   '\\', 'z', 'x', 'c', 'v', // 0x20
    'b', 'n', 'm', ',', '.', '/', 0,   0,   0,    ' ',                                // 0x30..0x39
};

void _init_keyb() {
    _keyb_old_handler = pc::getvect(9);
    pc::setvect(9, _keyb_new_handler);
}

// The interrupt routine. Under DOS it saves every register and loads the program's data
// segment first; here it is an ordinary call from the machine's interrupt delivery.
void _keyb_new_handler() {
    _p60 = pc::inp(0x60);
    _p61 = pc::inp(0x61);
    // Acknowledge the byte to the keyboard: pulse bit 7 of the system control port.
    const uint8_t v = pc::inp(0x61);
    pc::outp(0x61, static_cast<uint8_t>(v | 0x80));
    pc::outp(0x61, v);
    // Non-specific end of interrupt to the master interrupt controller. The previous handler
    // is never chained to, so the BIOS sees no keys while the program runs.
    pc::outp(0x20, 0x20);
}

void _keyb_clear() {
    pc::setvect(9, _keyb_old_handler);
}

void reset_keyb() {
    keyb_st = {};
}

} // namespace zv
