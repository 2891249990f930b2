// The XMS driver: found through interrupt 2Fh, called at its entry point; allocate, free, move.
#include "machine.h"

#include <cstring>

namespace zv::pc {

using namespace detail;

namespace {

// XMS 3.0 error codes.
constexpr uint8_t kErrNotImplemented = 0x80;
constexpr uint8_t kErrNoMemory = 0xA0;
constexpr uint8_t kErrNoHandles = 0xA1;
constexpr uint8_t kErrBadHandle = 0xA2;
constexpr uint8_t kErrBadSrcHandle = 0xA3;
constexpr uint8_t kErrBadSrcOffset = 0xA4;
constexpr uint8_t kErrBadDstHandle = 0xA5;
constexpr uint8_t kErrBadDstOffset = 0xA6;
constexpr uint8_t kErrBadLength = 0xA7;

// Handles are slot numbers plus one, so 0 never names a block; `move_side` relies on that to read
// handle 0 as a real-mode address. Freed slots stay in the vector with `used` false and give null
// here, just like a number past the end.
XmsBlock* xms_lookup(uint16_t h) {
    auto& v = m().xms;
    if (h == 0 || h > v.size() || !v[h - 1].used) return nullptr;
    return &v[h - 1];
}

// Failure is AX = 0 with the code in BL. BH belongs to the caller and is kept: BX 0x1234 with code
// 0xA0 becomes 0x12A0.
void fail(XmsRegs& r, uint8_t code) {
    r.ax = 0;
    r.bx = uint16_t((r.bx & 0xFF00) | code);
}

void succeed(XmsRegs& r) {
    r.ax = 1;
    r.bx = uint16_t(r.bx & 0xFF00);
}

// One side of a move: a host pointer to `len` bytes, or the error code that says why not.
uint8_t* move_side(uint16_t handle, uint32_t offset, uint32_t len, bool source, uint8_t& err) {
    // The probe with length 0 tells a bad address from a bad length: if it fails, the offset is at
    // fault, and if only the second call fails, the length is.
    if (handle == 0) {
        // A real-mode segment:offset: it must designate a far block or the video window.
        if (!far_ptr(offset, 0)) {
            err = source ? kErrBadSrcOffset : kErrBadDstOffset;
            return nullptr;
        }
        uint8_t* p = far_ptr(offset, len);
        if (!p) err = kErrBadLength;
        return p;
    }
    XmsBlock* b = xms_lookup(handle);
    if (!b) {
        err = source ? kErrBadSrcHandle : kErrBadDstHandle;
        return nullptr;
    }
    if (offset > b->bytes.size()) {
        err = source ? kErrBadSrcOffset : kErrBadDstOffset;
        return nullptr;
    }
    // The sum is taken in 64 bits because offset 0x10 plus length 0xFFFFFFF8 would wrap to 8 in 32
    // bits and pass. In a 1 KiB block, offset 1000 with length 24 just fits and length 25 gives
    // `kErrBadLength`.
    if (uint64_t(offset) + len > b->bytes.size()) {
        err = kErrBadLength;
        return nullptr;
    }
    return b->bytes.data() + offset;
}

void xms_driver(XmsRegs& r) {
    Machine& mc = m();
    // The function number is in AH; AL is ignored.
    const uint8_t fn = uint8_t(r.ax >> 8);
    switch (fn) {
    case 0x00: // get version
        r.ax = 0x0300;
        r.bx = 0x0001; // driver revision
        r.dx = 0;      // no HMA
        break;
    case 0x08: { // query free extended memory
        const uint32_t free_kb =
            g_config.xms_kb > mc.xms_used_kb ? g_config.xms_kb - mc.xms_used_kb : 0;
        // DX is 16 bits wide, so the amount is capped: 65536 KiB free would otherwise be reported
        // as 0.
        r.ax = uint16_t(std::min<uint32_t>(free_kb, 0xFFFF));
        r.dx = r.ax;
        r.bx = uint16_t(r.bx & 0xFF00);
        break;
    }
    case 0x09: { // allocate DX KiB
        const uint32_t kb = r.dx;
        if (uint64_t(mc.xms_used_kb) + kb > g_config.xms_kb) {
            r.dx = 0;
            fail(r, kErrNoMemory);
            break;
        }
        // The lowest free slot is reused before the vector grows, so a handle that was freed can
        // come back for a different block. A request for 0 KiB passes the check above and still
        // uses up a handle.
        size_t slot = 0;
        while (slot < mc.xms.size() && mc.xms[slot].used) ++slot;
        if (slot >= size_t(kMaxXmsHandles)) {
            r.dx = 0;
            fail(r, kErrNoHandles);
            break;
        }
        if (slot == mc.xms.size()) mc.xms.emplace_back();
        // The reference is taken after `emplace_back`, since growing the vector may relocate its
        // elements.
        XmsBlock& b = mc.xms[slot];
        b.used = true;
        b.kb = kb;
        b.bytes.assign(size_t(kb) * 1024, 0);
        mc.xms_used_kb += kb;
        r.dx = uint16_t(slot + 1);
        succeed(r);
        break;
    }
    case 0x0A: { // free block DX
        XmsBlock* b = xms_lookup(r.dx);
        if (!b) {
            fail(r, kErrBadHandle);
            break;
        }
        // The size must be given back before `kb` is cleared, or the free total would never
        // recover.
        mc.xms_used_kb -= b->kb;
        b->used = false;
        b->kb = 0;
        // Swapping with an empty vector releases the storage at once, where `clear` would keep the
        // capacity.
        std::vector<uint8_t>().swap(b->bytes);
        succeed(r);
        break;
    }
    case 0x0B: { // move, request at DS:SI
        if (!r.ds_si) {
            fail(r, kErrBadLength);
            break;
        }
        // The request as the XMS driver interface lays it out, little-endian, packed.
        const auto* q = static_cast<const uint8_t*>(r.ds_si);
        // Fields are put together byte by byte, so the request needs no alignment: 00 04 00 00
        // reads as 1024. It takes 16 bytes: length at 0, source handle at 4 and offset at 6,
        // destination handle at 10 and offset at 12.
        auto u32 = [q](int o) {
            return uint32_t(q[o]) | uint32_t(q[o + 1]) << 8 | uint32_t(q[o + 2]) << 16 |
                   uint32_t(q[o + 3]) << 24;
        };
        auto u16 = [q](int o) { return uint16_t(q[o] | q[o + 1] << 8); };
        const uint32_t len = u32(0);
        const uint16_t sh = u16(4), dh = u16(10);
        const uint32_t so = u32(6), dof = u32(12);
        uint8_t err = 0;
        uint8_t* src = move_side(sh, so, len, true, err);
        if (!src) {
            fail(r, err);
            break;
        }
        uint8_t* dst = move_side(dh, dof, len, false, err);
        if (!dst) {
            fail(r, err);
            break;
        }
        // Both sides may lie in the same block and overlap, which `memmove` allows and `memcpy`
        // does not.
        if (len) std::memmove(dst, src, len);
        succeed(r);
        break;
    }
    default:
        fail(r, kErrNotImplemented);
        break;
    }
}

} // namespace

// AX 4300h asks whether a driver is there, answered by 80h in AL; 4310h asks for its entry point
// in ES:BX. Without XMS the registers come back unchanged, so the caller sees no 80h.
void int2f(MultiplexRegs& r) {
    if (!g_config.xms_present) return; // no one answers on the multiplex interrupt
    if (r.ax == 0x4300) {
        r.ax = 0x4380;
    } else if (r.ax == 0x4310) {
        r.es = kXmsEntrySeg;
        r.bx = kXmsEntryOff;
    }
}

// Turns the address handed out by `int2f` into a callable function; any other pair gives null.
XmsEntry xms_entry_point(uint16_t es, uint16_t bx) {
    if (!g_config.xms_present || es != kXmsEntrySeg || bx != kXmsEntryOff) return nullptr;
    return &xms_driver;
}

// Direct view of a block's bytes, null when the handle is bad or the range runs past the end. The
// pointer is good only until the block is freed.
uint8_t* xms_block(uint16_t handle, uint32_t offset, uint32_t len) {
    XmsBlock* b = xms_lookup(handle);
    if (!b || uint64_t(offset) + len > b->bytes.size()) return nullptr;
    return b->bytes.data() + offset;
}

int xms_blocks_in_use() {
    int n = 0;
    for (const XmsBlock& b : m().xms) n += b.used ? 1 : 0;
    return n;
}

} // namespace zv::pc
