// Interrupt vectors and the keyboard: a scan code byte at port 0x60, then interrupt 9.
#include "machine.h"

namespace zv::pc {

using namespace detail;

Isr getvect(int n) {
    return n >= 0 && n < 256 ? m().vectors[size_t(n)] : nullptr;
}

void setvect(int n, Isr handler) {
    if (n >= 0 && n < 256) m().vectors[size_t(n)] = handler;
}

void keyboard_byte(uint8_t scancode) {
    Machine& mc = m();
    mc.port60 = scancode;
    // Without a hooked interrupt 9 the byte goes to the BIOS, whose key buffer the program
    // never reads.
    if (Isr isr = mc.vectors[9]) isr();
}

} // namespace zv::pc
