// Extended memory through the XMS driver: blocks named by a 16-bit handle, addressed by a 32-bit
// byte offset; handle 0 is ordinary memory, where the offset is a segment:offset far address.
#include "xms.h"

#include <cstring>

namespace zv {

namespace {

// The program's data segment, where the move request lives (the far heap starts above it).
constexpr uint16_t kDataSegment = 0x0700;

// XMS error codes the program produces itself, before the driver is asked.
constexpr uint8_t kErrNotImplemented = 0x80;
constexpr uint8_t kErrNoMemory = 0xA0;

// A driver call reports success with AX = 1 and otherwise leaves its error code in BL.
uint8_t error_of(const pc::XmsRegs& r) {
    return r.ax == 1 ? 0 : static_cast<uint8_t>(r.bx & 0xFF);
}

} // namespace

int _xms_detect() {
    pc::MultiplexRegs r;
    r.ax = 0x4300;
    pc::int2f(r);
    if ((r.ax & 0xFF) != 0x80) return 0;

    pc::MultiplexRegs e;
    e.ax = 0x4310;
    pc::int2f(e);
    const pc::XmsEntry entry = pc::xms_entry_point(e.es, e.bx);
    if (!entry) return 0; // an answer without a callable entry point is no driver

    xmm = entry;
    pc::XmsRegs v;
    v.ax = 0x0000; // get version
    xmm(v);
    _xmm_ver = v.ax;
    _xms_sg = kDataSegment;
    _xms_of = 0;
    return 1;
}

uint16_t _xms_alloc(uint32_t l) {
    // Kilobytes, always one more than the whole kilobytes in l.
    const uint32_t kb = (l >> 10) + 1;
    if (!xmm) {
        _xms_error = kErrNotImplemented;
        return 0;
    }
    if (kb > 0xFFFF) {
        // DX carries 16 bits; a larger request would silently shrink to a smaller block.
        _xms_error = kErrNoMemory;
        return 0;
    }
    pc::XmsRegs r;
    r.ax = 0x0900;
    r.dx = static_cast<uint16_t>(kb);
    xmm(r);
    _xms_error = error_of(r);
    return r.dx;
}

void _xms_dealloc(uint16_t h) {
    if (!xmm) {
        _xms_error = kErrNotImplemented;
        return;
    }
    pc::XmsRegs r;
    r.ax = 0x0A00;
    r.dx = h;
    xmm(r);
    _xms_error = error_of(r);
}

void _xms_move(uint16_t sh, uint32_t so, uint16_t dsh, uint32_t dso, uint32_t l) {
    _xmsstruct.l = l;
    _xmsstruct.srch = sh;
    _xmsstruct.srco = so;
    _xmsstruct.desth = dsh;
    _xmsstruct.desto = dso;
    if (!xmm) {
        _xms_error = kErrNotImplemented;
        return;
    }
    // DS:SI = _xms_sg:_xms_of, the one request; the emulated driver takes it by host address.
    pc::XmsRegs r;
    r.ax = 0x0B00;
    r.ds_si = &_xmsstruct;
    xmm(r);
    _xms_error = error_of(r);
}

void reset_xms() {
    xms_st = {};
}

} // namespace zv
