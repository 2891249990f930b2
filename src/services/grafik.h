// Video: the 640x400 virtual screen in four banks, the VESA modes and the once-per-frame copy to
// the card, the drawing primitives, and the palette with its blends.
#pragma once

#include <cstdint>

namespace zv {

// One bank of the virtual screen.
struct _bank_tag {
    char* bk;   // the bank's storage as allocated (zero-filled)
    uint32_t w; // the same address as a far address (segment high, offset low)
};

// The 256-byte VESA controller information block.
struct _vesa_info_tag {
    char ID[4];
    unsigned char ver[2]; // ver[0] minor, ver[1] major
    char filler[250];
};

using palette_t = unsigned char[256][3];

// Everything the video unit holds: the virtual screen's banks, the VESA information, the mode's
// tables (filled when the mode is set) and the stored palettes (filled from the archive).
struct grafik_state {
    _bank_tag _bk[4] = {};
    _vesa_info_tag _vi = {};
    unsigned int _bank = 0; // the video memory window's bank
    int _force_mode = 0;    // the 640x480 mode is used

    uint32_t _rowOFS[400] = {}; // byte offset of each row in the virtual screen
    uint32_t _sqr[1000] = {};   // squares
    double _ctable[1000] = {};  // i / sqrt(2): where a circle of radius i ends its octant
    double _st[360] = {};       // sine and cosine by whole degree
    double _ct[360] = {};

    palette_t _master = {}, _switch = {}, _sec_master = {}, _3_master = {}, _4_master = {},
              _5_master = {}, _6_master = {};
};
inline grafik_state grafik_st;
inline _bank_tag (&_bk)[4] = grafik_st._bk;
inline _vesa_info_tag& _vi = grafik_st._vi;
inline unsigned int& _bank = grafik_st._bank;
inline int& _force_mode = grafik_st._force_mode;
inline uint32_t (&_rowOFS)[400] = grafik_st._rowOFS;
inline uint32_t (&_sqr)[1000] = grafik_st._sqr;
inline double (&_ctable)[1000] = grafik_st._ctable;
inline double (&_st)[360] = grafik_st._st;
inline double (&_ct)[360] = grafik_st._ct;
inline palette_t& _master = grafik_st._master;
inline palette_t& _switch = grafik_st._switch;
inline palette_t& _sec_master = grafik_st._sec_master;
inline palette_t& _3_master = grafik_st._3_master;
inline palette_t& _4_master = grafik_st._4_master;
inline palette_t& _5_master = grafik_st._5_master;
inline palette_t& _6_master = grafik_st._6_master;

// Part of the virtual screen: banks 0..2 hold 65536 bytes, bank 3 holds 59392.
constexpr uint32_t kBankSize[4] = {65536, 65536, 65536, 59392};

void _get_vesa_info();
int _init_640x400();
int _init_640x480();
void _flushh(uint32_t w, unsigned char c, uint32_t s);
void _flush_virtual(unsigned char c);
void _sendh(uint32_t w1, uint32_t w2, uint32_t s);
void _switch_bank(unsigned int b);
void _send_virtual();
void _send_virtual_480();
// Presents the frame the way the mode in use needs it: in the 640x480 mode the 400 rows of the
// virtual screen go to display rows 40..439 (the 480-line copy, while `_force_mode` is set),
// else the virtual screen fills the display.
void _send_frame();

// Drawing primitives.

// What the pixel writer reads to place a pixel: the four banks' storage and the row table.
struct _screen_view {
    char* bk[4];
    const uint32_t* rowOFS;
};

// The virtual screen as it is now. A drawing loop that keeps this in a local hands the writer
// its bank pointers in registers: a pixel store goes through char, which may alias anything, so
// the compiler would otherwise read every bank pointer again after each store.
inline _screen_view _screen_now() {
    return {{_bk[0].bk, _bk[1].bk, _bk[2].bk, _bk[3].bk}, _rowOFS};
}

// Sets pixel (x, y) of the virtual screen seen through v to colour c; a pixel off the screen is
// dropped. It is the writer of the virtual screen's single pixels: every glyph and shape is
// written through it (the shapes _line, _circle and _bar by way of grafik.cpp's plot(), which
// clips their 64-bit coordinates first, so that a shape's arithmetic cannot overflow), and so is
// every picture's row that it does not copy whole (_put_img copies a row that lies in one bank
// and inside the screen with copy_opaque(), images.h, which leaves the same bytes). It is
// defined here, where each drawing loop can have it inlined.
inline void _putpixel(const _screen_view& v, int x, int y, unsigned char c) {
    if (unsigned(x) >= 640u || unsigned(y) >= 400u) return;
    const uint32_t ofs = v.rowOFS[y] + uint32_t(x);
    // With the row table filled this is always inside the screen; the test keeps a stray table
    // value from ever reaching past the last bank.
    if (ofs >= 256000u) return;
    char* const bank = v.bk[ofs >> 16];
    if (bank) bank[ofs & 0xFFFF] = char(c);
}

// The bytes of pixels (x, y) .. (x + w - 1, y) of the virtual screen seen through v, when all
// of them lie on the screen and in one bank (so that a row can be written whole, as _putpixel
// would write each of its pixels); nullptr otherwise (a row across the screen's sides or a
// bank's end, or off the screen). w >= 1.
inline unsigned char* _screen_row(const _screen_view& v, int x, int y, int w) {
    if (x < 0 || w > 640 || x > 640 - w || unsigned(y) >= 400u) return nullptr;
    const uint32_t ofs = v.rowOFS[y] + uint32_t(x), last = ofs + uint32_t(w) - 1;
    if (last >= 256000u || last < ofs || (ofs >> 16) != (last >> 16)) return nullptr;
    char* const bank = v.bk[ofs >> 16];
    return bank ? reinterpret_cast<unsigned char*>(bank) + (ofs & 0xFFFF) : nullptr;
}

// The same on the virtual screen as it is now.
inline void _putpixel(int x, int y, unsigned char c) {
    _putpixel(_screen_now(), x, y, c);
}

int SGN(int aa);
void _line(int x, int y, int x2, int y2, unsigned char c);
void _circle(int x, int y, int rd, unsigned char h);
void _bar(int x, int y, int w, int h, unsigned char c);
void _rect(int x, int y, int x2, int y2, unsigned char c);

// Palette and blends.
// A fade's counter as the blends take their level: its low byte, as the program passed an int
// where the routine takes a byte.
constexpr unsigned char blend_level(int v) {
    return static_cast<unsigned char>(v);
}

// A real value as a screen coordinate: truncated toward zero, NaN as 0, and held within the
// range of an int (infinities included), so that a point far off the screen, or one a damaged
// data file put anywhere, never turns into an undefined conversion.
constexpr int screen_trunc(double v) {
    if (!(v == v)) return 0; // NaN
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}
void _setpal(unsigned char cn, unsigned char r, unsigned char g, unsigned char b);
void _getpal(unsigned char cn, unsigned char* r, unsigned char* g, unsigned char* b);
void _set_palette(const palette_t p);
void _get_palette(palette_t p);
void _blend(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_switch(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_sec(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_3(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_4(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_5(unsigned char c1, unsigned char c2, unsigned char c);
void _blend_6(unsigned char c1, unsigned char c2, unsigned char c);
void _fade_out();

// Returns every global of this unit to its start value.
void reset_grafik();

} // namespace zv
