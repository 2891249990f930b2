// Video: the virtual screen and its copy to the card, the drawing primitives, the palette.
//
// The virtual screen is 640x400 bytes in four far blocks (64 KiB, 64 KiB, 64 KiB, 58 KiB).
// Because a row is 640 bytes and the layout is linear, bank k of the virtual screen is byte for
// byte video bank k of the card in mode 0x100, so a frame is presented by four window switches
// and four block copies.
#include "grafik.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "pc.h"

namespace zv {

static_assert(sizeof(_vesa_info_tag) == 256, "the VESA BIOS fills exactly 256 bytes");

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

// 40 display rows of 640 bytes above the picture in the 640x480 mode.
constexpr uint32_t kTopBorder = 25600;
// Bytes of a virtual bank that still fit into the video bank it starts in (65536 - 25600).
constexpr uint32_t kUpperPart = 39936;

// The shapes' way to the pixel writer (_line, _circle, _bar): their coordinates arrive as 64-bit
// values, so that a caller's x + j or x - c can never overflow before the clipping test sees it;
// what lies on the screen goes to _putpixel, the writer of the virtual screen's single pixels.
inline void plot(const _screen_view& scr, long long x, long long y, unsigned char c) {
    if ((unsigned long long)x >= kWidth || (unsigned long long)y >= kHeight) return;
    const int xi = int(x), yi = int(y);
    // Known from the test above; said again on the ints, so that the writer's test goes.
    if (unsigned(xi) >= unsigned(kWidth) || unsigned(yi) >= unsigned(kHeight))
        __builtin_unreachable();
    _putpixel(scr, xi, yi, c);
}

int init_mode(uint16_t mode) {
    pc::vesa_set_mode(mode);
    pc::vesa_set_window(0);

    // All four requests go out before any is looked at; a short heap leaves the blocks that
    // were obtained where they are (the program ends anyway).
    for (int k = 0; k < 4; ++k) _bk[k].bk = static_cast<char*>(pc::farcalloc(kBankSize[k]));
    for (int k = 0; k < 4; ++k)
        if (!_bk[k].bk) return -1;
    for (int k = 0; k < 4; ++k) _bk[k].w = pc::far_address(_bk[k].bk);

    for (uint32_t i = 0; i < 400; ++i) _rowOFS[i] = 640u * i;
    for (uint32_t i = 0; i < 1000; ++i) {
        _sqr[i] = i * i;
        _ctable[i] = double(i) * 0.7071067812;
    }
    // One degree is taken as 0.01746 radians, the rounded figure the sphere and the diagrams
    // were tuned with.
    for (int i = 0; i < 360; ++i) {
        _st[i] = std::sin(i * 0.01746);
        _ct[i] = std::cos(i * 0.01746);
    }
    return 0;
}

void blend_from(const palette_t src, unsigned char c1, unsigned char c2, unsigned char c) {
    for (int i = c1; i <= c2; ++i) {
        _setpal(static_cast<unsigned char>(i), static_cast<unsigned char>(src[i][0] * c / 64),
                static_cast<unsigned char>(src[i][1] * c / 64),
                static_cast<unsigned char>(src[i][2] * c / 64));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Modes and the virtual screen

void _get_vesa_info() {
    pc::vesa_get_info(reinterpret_cast<uint8_t*>(&_vi));
}

int _init_640x400() {
    return init_mode(0x100);
}

int _init_640x480() {
    return init_mode(0x101);
}

void _flushh(uint32_t w, unsigned char c, uint32_t s) {
    // Whole 16-byte steps only: the rest of a count that is not a multiple of 16 is left alone.
    const uint32_t steps = s / 16;
    if (steps == 0) return;
    // A range that does not lie inside one block (or the video window) is refused whole.
    uint8_t* p = pc::far_ptr(w, steps * 16);
    if (!p) return;
    const uint32_t word = 0x01010101u * c;
    for (uint32_t j = 0; j < steps; ++j) {
        uint8_t* q = p + 16 * j;
        std::memcpy(q, &word, 4);
        std::memcpy(q + 4, &word, 4);
        std::memcpy(q + 8, &word, 4);
        std::memcpy(q + 12, &word, 4);
    }
}

void _flush_virtual(unsigned char c) {
    for (int k = 0; k < 4; ++k) _flushh(_bk[k].w, c, kBankSize[k]);
}

void _sendh(uint32_t w1, uint32_t w2, uint32_t s) {
    const uint32_t n = s / 16 * 16;
    if (n == 0) return;
    const uint8_t* src = pc::far_ptr(w1, n);
    uint8_t* dst = pc::far_ptr(w2, n);
    if (!src || !dst) return;
    if (dst + n <= src || src + n <= dst) {
        std::memcpy(dst, src, n);
        return;
    }
    // Overlapping ranges behave as the word moves do, one 32-bit word after the other in
    // ascending order.
    for (uint32_t j = 0; j < n; j += 4) {
        uint32_t v;
        std::memcpy(&v, src + j, 4);
        std::memcpy(dst + j, &v, 4);
    }
}

void _switch_bank(unsigned int b) {
    // Window granularity is taken to be 64 KiB: position k shows video bank k.
    pc::vesa_set_window(static_cast<uint16_t>(b));
    _bank = b;
}

void _send_virtual() {
    for (unsigned k = 0; k < 4; ++k) {
        _switch_bank(k);
        _sendh(_bk[k].w, pc::kVideoWindow, kBankSize[k]);
    }
    pc::vertical_retrace();
}

void _send_virtual_480() {
    // Virtual offset L is shown at video offset 25600 + L: each virtual bank fills the upper
    // 39936 bytes of one video bank and the start of the next.
    struct Copy {
        unsigned video_bank;
        int src_bank;
        uint32_t src_ofs, win_ofs, bytes;
    };
    static constexpr Copy kCopies[8] = {
        {0, 0, 0, kTopBorder, kUpperPart}, {1, 0, kUpperPart, 0, kTopBorder},
        {1, 1, 0, kTopBorder, kUpperPart}, {2, 1, kUpperPart, 0, kTopBorder},
        {2, 2, 0, kTopBorder, kUpperPart}, {3, 2, kUpperPart, 0, kTopBorder},
        {3, 3, 0, kTopBorder, kUpperPart}, {4, 3, kUpperPart, 0, 59392 - kUpperPart},
    };
    for (const Copy& cp : kCopies) {
        _switch_bank(cp.video_bank);
        _sendh(_bk[cp.src_bank].w + cp.src_ofs, pc::kVideoWindow + cp.win_ofs, cp.bytes);
    }
    pc::vertical_retrace();
}

// ---------------------------------------------------------------------------------------------
// Drawing primitives

int SGN(int aa) {
    return aa > 0 ? 1 : aa < 0 ? -1 : 0;
}

void _line(int x, int y, int x2, int y2, unsigned char c) {
    // The differences of two ints need 33 bits, so the stepping runs in 64-bit arithmetic.
    const long long u = (long long)x2 - x, v = (long long)y2 - y;
    const int su = u > 0 ? 1 : u < 0 ? -1 : 0;
    const int sv = v > 0 ? 1 : v < 0 ? -1 : 0;
    const int d1x = su, d1y = sv;
    int d2x = su, d2y = 0;
    long long m = u < 0 ? -u : u;
    long long n = v < 0 ? -v : v;
    if (!(m > n)) {
        // At least as steep as a diagonal: the straight step goes vertically.
        d2x = 0;
        d2y = sv;
        std::swap(m, n);
    }
    long long s = m / 2;
    long long px = x, py = y;
    long long left = m + 1; // pixels still to plot

    // The coordinate along the major axis changes by one on every step. While it is still off
    // the screen nothing can be drawn, so those steps are taken at once: k steps add k * n to
    // the error term and make one diagonal step for each m it passes.
    const bool x_major = d2x != 0;
    const long long major = x_major ? px : py;
    const int dmaj = x_major ? su : sv;
    const long long lim = x_major ? kWidth : kHeight;
    long long skip = 0;
    if (dmaj > 0 && major < 0) skip = -major;
    if (dmaj < 0 && major >= lim) skip = major - (lim - 1);
    if (skip >= left) return; // the whole line lies off the screen
    if (skip > 0) {
        const unsigned __int128 acc = (unsigned __int128)s + (unsigned __int128)skip * n;
        const long long diag = (long long)(acc / (unsigned __int128)m);
        s = (long long)(acc % (unsigned __int128)m);
        if (x_major) {
            px += skip * su;
            py += diag * d1y;
        } else {
            py += skip * sv;
            px += diag * d1x;
        }
        left -= skip;
    }

    const _screen_view scr = _screen_now();
    for (; left > 0; --left) {
        plot(scr, px, py, c);
        // Both coordinates move monotonically; once the point has left the screen in the
        // direction it is moving, no later point can come back.
        if ((px < 0 && su <= 0) || (px >= kWidth && su >= 0) || (py < 0 && sv <= 0) ||
            (py >= kHeight && sv >= 0))
            return;
        s += n;
        if (s >= m) {
            s -= m;
            px += d1x;
            py += d1y;
        } else {
            px += d2x;
            py += d2y;
        }
    }
}

void _circle(int x, int y, int rd, unsigned char h) {
    // The square and diagonal tables hold radii 0..999; a radius outside them draws nothing
    // rather than reading past the tables.
    if (rd < 0 || rd >= 1000) return;
    const int xl = static_cast<int>(_ctable[rd]);
    const long long cx = x, cy = y;
    const _screen_view scr = _screen_now();
    for (int i = 0; i <= xl && i < 1000; ++i) {
        const double d = double(_sqr[rd]) - double(_sqr[i]);
        const long long c = static_cast<long long>(std::sqrt(d > 0 ? d : 0.0));
        plot(scr, cx + i, cy - c, h);
        plot(scr, cx + c, cy - i, h);
        plot(scr, cx + i, cy + c, h);
        plot(scr, cx + c, cy + i, h);
        plot(scr, cx - i, cy - c, h);
        plot(scr, cx - c, cy - i, h);
        plot(scr, cx - i, cy + c, h);
        plot(scr, cx - c, cy + i, h);
    }
}

void _bar(int x, int y, int w, int h, unsigned char c) {
    if (w <= 0 || h <= 0) return;
    // Only the rows and columns that fall on the screen are visited; every other pixel of the
    // bar would be dropped by the clipping test anyway.
    const long long i0 = y < 0 ? -(long long)y : 0;
    const long long i1 = std::min<long long>(h, (long long)kHeight - y);
    const long long j0 = x < 0 ? -(long long)x : 0;
    const long long j1 = std::min<long long>(w, (long long)kWidth - x);
    // What is left lies on the screen: straight to the writer.
    const _screen_view scr = _screen_now();
    for (int yy = int(y + i0); yy < int(y + i1); ++yy)
        for (int xx = int(x + j0); xx < int(x + j1); ++xx) {
            // The compiler is told so, and leaves the writer's own test out.
            if (unsigned(xx) >= unsigned(kWidth) || unsigned(yy) >= unsigned(kHeight))
                __builtin_unreachable();
            _putpixel(scr, xx, yy, c);
        }
}

void _rect(int x, int y, int x2, int y2, unsigned char c) {
    _line(x, y, x2, y, c);
    _line(x2, y, x2, y2, c);
    _line(x2, y2, x, y2, c);
    _line(x, y2, x, y, c);
}

// ---------------------------------------------------------------------------------------------
// Palette: the VGA colour table behind ports 0x3C7 (read index), 0x3C8 (write index) and 0x3C9
// (data, red, green, blue, auto-incrementing).

void _setpal(unsigned char cn, unsigned char r, unsigned char g, unsigned char b) {
    pc::outp(0x3C8, cn);
    pc::outp(0x3C9, r);
    pc::outp(0x3C9, g);
    pc::outp(0x3C9, b);
}

void _getpal(unsigned char cn, unsigned char* r, unsigned char* g, unsigned char* b) {
    pc::outp(0x3C7, cn);
    // All three components are read so that the colour table's index moves on as it should,
    // whatever the caller wants to keep.
    const unsigned char vr = pc::inp(0x3C9);
    const unsigned char vg = pc::inp(0x3C9);
    const unsigned char vb = pc::inp(0x3C9);
    if (r) *r = vr;
    if (g) *g = vg;
    if (b) *b = vb;
}

void _set_palette(const palette_t p) {
    if (!p) return;
    for (int i = 0; i < 256; ++i) _setpal(static_cast<unsigned char>(i), p[i][0], p[i][1], p[i][2]);
}

void _get_palette(palette_t p) {
    if (!p) return;
    for (int i = 0; i < 256; ++i)
        _getpal(static_cast<unsigned char>(i), &p[i][0], &p[i][1], &p[i][2]);
}

void _blend(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_master, c1, c2, c);
}
void _blend_switch(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_switch, c1, c2, c);
}
void _blend_sec(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_sec_master, c1, c2, c);
}
void _blend_3(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_3_master, c1, c2, c);
}
void _blend_4(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_4_master, c1, c2, c);
}
void _blend_5(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_5_master, c1, c2, c);
}
void _blend_6(unsigned char c1, unsigned char c2, unsigned char c) {
    blend_from(_6_master, c1, c2, c);
}

void _fade_out() {
    _get_palette(_master);
    for (int n = 63; n >= 1; --n) {
        for (int i = 0; i < 256; ++i) {
            _setpal(static_cast<unsigned char>(i),
                    static_cast<unsigned char>(_master[i][0] * n / 64),
                    static_cast<unsigned char>(_master[i][1] * n / 64),
                    static_cast<unsigned char>(_master[i][2] * n / 64));
        }
        pc::delay(10);
    }
}

void reset_grafik() {
    grafik_st = {};
}

void _send_frame() {
    if (_force_mode)
        _send_virtual_480();
    else
        _send_virtual();
}

} // namespace zv
