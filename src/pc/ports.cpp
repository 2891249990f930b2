// I/O ports: the keyboard controller's bytes and the VGA colour table (ports 0x3C7..0x3C9).
#include "machine.h"

#include <cstring>

namespace zv::pc {

using namespace detail;

uint8_t inp(uint16_t port) {
    Machine& mc = m();
    switch (port) {
    case 0x60:
        return mc.port60;
    case 0x61:
        return mc.port61;
    case 0x3C7:
        return mc.dac_state;
    case 0x3C8:
        return mc.dac_write;
    case 0x3C9: {
        const uint8_t v = mc.dac[mc.dac_read][mc.dac_read_sub];
        if (++mc.dac_read_sub == 3) {
            mc.dac_read_sub = 0;
            ++mc.dac_read; // wraps at 256
        }
        return v;
    }
    default:
        return 0xFF; // nothing answers on an unused port
    }
}

void outp(uint16_t port, uint8_t value) {
    Machine& mc = m();
    switch (port) {
    case 0x61:
        mc.port61 = value;
        break;
    case 0x20:
        break; // end of interrupt: no interrupt is ever pending
    case 0x3C7:
        mc.dac_read = value;
        mc.dac_read_sub = 0;
        mc.dac_state = 3;
        break;
    case 0x3C8:
        mc.dac_write = value;
        mc.dac_write_sub = 0;
        mc.dac_state = 0;
        break;
    case 0x3C9:
        // The DAC keeps 6 bits per component and takes an entry once all three have arrived.
        mc.dac_pending[mc.dac_write_sub] = value & 0x3F;
        if (++mc.dac_write_sub == 3) {
            std::memcpy(mc.dac[mc.dac_write], mc.dac_pending, 3);
            mc.dac_write_sub = 0;
            ++mc.dac_write;
        }
        break;
    default:
        break;
    }
}

const uint8_t (*dac())[3] {
    return m().dac;
}

} // namespace zv::pc
