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

extern _bank_tag _bk[4];
extern _vesa_info_tag _vi;
extern unsigned int _bank;
extern int _force_mode;

extern uint32_t _rowOFS[400];
extern uint32_t _sqr[1000];
extern double _ctable[1000];
extern double _st[360];
extern double _ct[360];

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
void _putpixel(int x, int y, unsigned char c);
int SGN(int aa);
void _line(int x, int y, int x2, int y2, unsigned char c);
void _circle(int x, int y, int rd, unsigned char h);
void _bar(int x, int y, int w, int h, unsigned char c);
void _rect(int x, int y, int x2, int y2, unsigned char c);

// Palette and blends.
extern palette_t _master, _switch, _sec_master, _3_master, _4_master, _5_master, _6_master;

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
