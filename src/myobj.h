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

extern _objitem _objlist[100];
extern int _big_h;     // the archive, open from loading until shutdown; -1 when not open
extern uint32_t _cptr; // archive position just after the 53rd picture: the background record
extern int totalxmsbankused;
extern int32_t totalimgsize;

// The catalogue index of every picture. Screens name pictures only through these.
extern unsigned char _img_tutor, _img_inter, _img_latih, _img_rumus, _img_tamat_on, _img_tamat_off,
    _img_moon, _img_pointer_arrow, _img_kezelvoraan, _img_back_off, _img_back_on, _img_next_off,
    _img_next_on, _img_main_off, _img_main_on, _img_asteroid, _img_force, _img_surface, _img_rock,
    _img_hsgn, _img_kmg, _img_pg, _img_tkg, _img_graf, _img_hl, _img_lg, _img_gs, _img_hk,
    _img_grafv1, _img_gravity, _img_gravity_small, _img_earth, _img_grafg, _img_gravityr, _img_sun,
    _img_potential_energy, _img_potential_gravity, _img_rock2, _img_grafv2, _img_hle, _img_table,
    _img_kepler, _img_radius, _img_gorbit, _img_dlg, _img_yes, _img_no, _img_tball, _img_rball,
    _img_gball, _img_cball, _img_vosk, _img_splash;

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
