// The picture catalogue: a fixed table of 100 entries, the first 53 filled at start-up from the
// archive "data.vo", and the named indices through which the screens refer to the pictures.
// The pictures themselves live in 64 KiB banks of extended memory.
#pragma once

#include <cstdint>

namespace zv {

// One catalogue entry. For a picture: size, byte size, bank handle and offset in the bank. The
// proportional font (images.h) uses the same record for its glyphs: there `handle` is the
// glyph's offset in work buffer 2 and `locy` its drop below the text position.
struct _objitem {
    int16_t x;       // width in pixels
    int16_t y;       // height in pixels
    int16_t locy;    // glyphs: rows from the text position down to the top row
    uint16_t sz;     // x * y (low 16 bits)
    uint16_t handle; // pictures: XMS bank handle (0 = empty entry); glyphs: offset in _buf2
    uint16_t offset; // pictures: byte offset in the bank
};

// How many entries the catalogue has; a picture index at or beyond it names no picture.
constexpr int kCatalogueSize = 100;

// The catalogue and the archive it was loaded from: all that start-up fills in and shutdown
// gives back.
struct myobj_state {
    _objitem _objlist[kCatalogueSize] = {};
    int _big_h = -1;    // the archive, open from loading until shutdown; -1 when not open
    uint32_t _cptr = 0; // archive position just after the 53rd picture: the background record
    int totalxmsbankused = 0;
    int32_t totalimgsize = 0;
};
inline myobj_state myobj_st;
inline _objitem (&_objlist)[kCatalogueSize] = myobj_st._objlist;
inline int& _big_h = myobj_st._big_h;
inline uint32_t& _cptr = myobj_st._cptr;
inline int& totalxmsbankused = myobj_st.totalxmsbankused;
inline int32_t& totalimgsize = myobj_st.totalimgsize;

// The catalogue index of every picture (fixed: the catalogue is laid out this way). Screens name
// pictures only through these.
inline constexpr unsigned char _img_tutor = 0;
inline constexpr unsigned char _img_inter = 1;
inline constexpr unsigned char _img_latih = 2;
inline constexpr unsigned char _img_rumus = 3;
inline constexpr unsigned char _img_tamat_on = 4;
inline constexpr unsigned char _img_tamat_off = 5;
inline constexpr unsigned char _img_moon = 6;
inline constexpr unsigned char _img_pointer_arrow = 7;
inline constexpr unsigned char _img_kezelvoraan = 8;
inline constexpr unsigned char _img_back_off = 9;
inline constexpr unsigned char _img_back_on = 10;
inline constexpr unsigned char _img_next_off = 11;
inline constexpr unsigned char _img_next_on = 12;
inline constexpr unsigned char _img_main_off = 13;
inline constexpr unsigned char _img_main_on = 14;
inline constexpr unsigned char _img_asteroid = 15;
inline constexpr unsigned char _img_force = 16;
inline constexpr unsigned char _img_surface = 17;
inline constexpr unsigned char _img_rock = 18;
inline constexpr unsigned char _img_hsgn = 19;
inline constexpr unsigned char _img_kmg = 20;
inline constexpr unsigned char _img_pg = 21;
inline constexpr unsigned char _img_tkg = 22;
inline constexpr unsigned char _img_graf = 23;
inline constexpr unsigned char _img_hl = 24;
inline constexpr unsigned char _img_lg = 25;
inline constexpr unsigned char _img_gs = 26;
inline constexpr unsigned char _img_hk = 27;
inline constexpr unsigned char _img_grafv1 = 28;
inline constexpr unsigned char _img_gravity = 29;
inline constexpr unsigned char _img_gravity_small = 30;
inline constexpr unsigned char _img_earth = 31;
inline constexpr unsigned char _img_grafg = 32;
inline constexpr unsigned char _img_gravityr = 33;
inline constexpr unsigned char _img_sun = 34;
inline constexpr unsigned char _img_potential_energy = 35;
inline constexpr unsigned char _img_potential_gravity = 36;
inline constexpr unsigned char _img_rock2 = 37;
inline constexpr unsigned char _img_grafv2 = 38;
inline constexpr unsigned char _img_hle = 39;
inline constexpr unsigned char _img_table = 40;
inline constexpr unsigned char _img_kepler = 41;
inline constexpr unsigned char _img_radius = 42;
inline constexpr unsigned char _img_gorbit = 43;
inline constexpr unsigned char _img_dlg = 44;
inline constexpr unsigned char _img_yes = 45;
inline constexpr unsigned char _img_no = 46;
inline constexpr unsigned char _img_tball = 47;
inline constexpr unsigned char _img_rball = 48;
inline constexpr unsigned char _img_gball = 49;
inline constexpr unsigned char _img_cball = 50;
inline constexpr unsigned char _img_vosk = 51;
inline constexpr unsigned char _img_splash = 52;

// Opens "data.vo", loads its 53 pictures into XMS banks (one progress dot each) and prints the
// bank and byte totals. 1 on success; 0 when the archive cannot be opened, is damaged, or the
// XMS pool cannot hold the pictures (report_load_error() then names the file and the fault).
// The archive stays open for the background loader.
int _load_myobj();

// Frees every picture bank, each once.
void _dealloc_myobj();

// Width and height of catalogue picture i; 0 for an index outside the catalogue.
int img_w(unsigned int i);
int img_h(unsigned int i);

void reset_myobj();

} // namespace zv
