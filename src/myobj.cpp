/*
 * Fills the picture catalogue from the archive and gives its memory banks back at the end.
 * _load_myobj walks kArchiveOrder, so that each record goes to the entry its index variable names,
 * and leaves the archive open with _cptr at the record that follows. The handles in _objlist tie
 * loading to release: _dealloc_myobj finds the banks only through them. Release therefore has to
 * come before reset_myobj or another load, since both wipe the handles without freeing a bank.
 */
#include "myobj.h"

#include "files.h"
#include "images.h"
#include "platform/pc.h"
#include "xms.h"

namespace zv {

// Static storage starts zeroed, so every entry has handle 0, the mark of an empty one, before the
// first load. The size 100 is repeated as a bound in _dealloc_myobj, img_w and img_h; change them
// together.
_objitem _objlist[100];
int _big_h = -1;
uint32_t _cptr = 0;
// _load_myobj prints this and totalimgsize but does not set them back to 0 first; reset_myobj
// does.
int totalxmsbankused = 0;
int32_t totalimgsize = 0;

// These numbers are places in _objlist, not in the archive: each must be below 100 and differ from
// the others, or two pictures would claim one entry. reset_myobj repeats every value, so a change
// here is needed there too.
unsigned char _img_tutor = 0;
unsigned char _img_inter = 1;
unsigned char _img_latih = 2;
unsigned char _img_rumus = 3;
unsigned char _img_tamat_on = 4;
unsigned char _img_tamat_off = 5;
unsigned char _img_moon = 6;
unsigned char _img_pointer_arrow = 7;
unsigned char _img_kezelvoraan = 8;
unsigned char _img_back_off = 9;
unsigned char _img_back_on = 10;
unsigned char _img_next_off = 11;
unsigned char _img_next_on = 12;
unsigned char _img_main_off = 13;
unsigned char _img_main_on = 14;
unsigned char _img_asteroid = 15;
unsigned char _img_force = 16;
unsigned char _img_surface = 17;
unsigned char _img_rock = 18;
unsigned char _img_hsgn = 19;
unsigned char _img_kmg = 20;
unsigned char _img_pg = 21;
unsigned char _img_tkg = 22;
unsigned char _img_graf = 23;
unsigned char _img_hl = 24;
unsigned char _img_lg = 25;
unsigned char _img_gs = 26;
unsigned char _img_hk = 27;
unsigned char _img_grafv1 = 28;
unsigned char _img_gravity = 29;
unsigned char _img_gravity_small = 30;
unsigned char _img_earth = 31;
unsigned char _img_grafg = 32;
unsigned char _img_gravityr = 33;
unsigned char _img_sun = 34;
unsigned char _img_potential_energy = 35;
unsigned char _img_potential_gravity = 36;
unsigned char _img_rock2 = 37;
unsigned char _img_grafv2 = 38;
unsigned char _img_hle = 39;
unsigned char _img_table = 40;
unsigned char _img_kepler = 41;
unsigned char _img_radius = 42;
unsigned char _img_gorbit = 43;
unsigned char _img_dlg = 44;
unsigned char _img_yes = 45;
unsigned char _img_no = 46;
unsigned char _img_tball = 47;
unsigned char _img_rball = 48;
unsigned char _img_gball = 49;
unsigned char _img_cball = 50;
unsigned char _img_vosk = 51;
unsigned char _img_splash = 52;

namespace {

// The pictures in the order the archive holds them.
unsigned char* const kArchiveOrder[53] = {&_img_tutor,
                                          &_img_inter,
                                          &_img_latih,
                                          &_img_rumus,
                                          &_img_tamat_on,
                                          &_img_tamat_off,
                                          &_img_dlg,
                                          &_img_yes,
                                          &_img_no,
                                          &_img_pointer_arrow,
                                          &_img_kezelvoraan,
                                          &_img_back_off,
                                          &_img_back_on,
                                          &_img_next_off,
                                          &_img_next_on,
                                          &_img_main_off,
                                          &_img_main_on,
                                          &_img_force,
                                          &_img_potential_energy,
                                          &_img_potential_gravity,
                                          &_img_hsgn,
                                          &_img_kmg,
                                          &_img_pg,
                                          &_img_tkg,
                                          &_img_graf,
                                          &_img_hl,
                                          &_img_lg,
                                          &_img_gs,
                                          &_img_hk,
                                          &_img_gravity,
                                          &_img_gravity_small,
                                          &_img_grafg,
                                          &_img_gravityr,
                                          &_img_grafv1,
                                          &_img_grafv2,
                                          &_img_hle,
                                          &_img_table,
                                          &_img_kepler,
                                          &_img_radius,
                                          &_img_gorbit,
                                          &_img_moon,
                                          &_img_asteroid,
                                          &_img_sun,
                                          &_img_rock2,
                                          &_img_tball,
                                          &_img_surface,
                                          &_img_rock,
                                          &_img_earth,
                                          &_img_rball,
                                          &_img_gball,
                                          &_img_cball,
                                          &_img_vosk,
                                          &_img_splash};

// Size of the screen store, which the byte total includes.
constexpr uint32_t kStoreBytes = 256012;

} // namespace

// Returns 0 at the first failure. Entries filled before it keep their handles, so _dealloc_myobj
// can still free their banks.
int _load_myobj() {
    // Only the handles are cleared; the sizes of an earlier load stay until overwritten. After a
    // load that stops halfway, a nonzero handle thus belongs to this load and not to a previous
    // one.
    for (_objitem& e : _objlist) e.handle = 0;
    _big_h = _reset("data.vo");
    if (_big_h == -1) {
        // The message goes in as an argument of "%s", so a percent sign inside it is not taken for
        // a format.
        set_load_error("%s", pc::data_open_failure("data.vo").c_str());
        return 0;
    }
    // The index is read through its pointer at load time. The seventh record, for example, belongs
    // to _img_dlg and so goes to entry 44, while entry 6, _img_moon, is filled much later.
    for (unsigned char* index : kArchiveOrder)
        if (_load_img_big(*index) == 0) return 0;
    // Must follow the whole loop: only after the last picture does the file position mark the
    // background record.
    _cptr = _tell(_big_h);
    pc::con_printf("\n\n     * total xms bank used = %d bank(s)", totalxmsbankused);
    // The sum is 32 bits wide, but %lu expects an unsigned long, which is 64 bits on some
    // platforms; hence the cast.
    pc::con_printf("\n     * total xms used      = %lu byte(s)\n",
                   static_cast<unsigned long>(totalimgsize + kStoreBytes));
    return 1;
}

void _dealloc_myobj() {
    // Several pictures share a bank: free each handle once, at its first entry.
    for (int i = 0; i < 100; ++i) {
        // With handles 5, 5, 7, 0 the first entry frees 5, the second finds 5 before it and frees
        // nothing, the third frees 7 and the fourth is skipped as empty. The search needs the
        // earlier handles intact, which is why they are cleared in a loop of their own afterwards.
        const uint16_t h = _objlist[i].handle;
        if (h == 0) continue;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = _objlist[j].handle == h;
        if (!seen) _xms_dealloc(h);
    }
    // The banks are gone; no entry may name them any more (a second release frees nothing).
    for (_objitem& e : _objlist) e.handle = 0;
}

// A negative int passed here converts to a huge unsigned value and so gives 0 too. Sizes outlive
// the banks, as _dealloc_myobj clears only the handles.
int img_w(unsigned int i) {
    return i < 100 ? _objlist[i].x : 0;
}

int img_h(unsigned int i) {
    return i < 100 ? _objlist[i].y : 0;
}

// Puts every variable back to its initial value, the indices included because they are not
// constants. It frees no bank and closes no file.
void reset_myobj() {
    for (_objitem& e : _objlist) e = _objitem{};
    // Only forgets the archive's handle; whoever needs to close the file must do so before this
    // call.
    _big_h = -1;
    _cptr = 0;
    totalxmsbankused = 0;
    totalimgsize = 0;
    _img_tutor = 0;
    _img_inter = 1;
    _img_latih = 2;
    _img_rumus = 3;
    _img_tamat_on = 4;
    _img_tamat_off = 5;
    _img_moon = 6;
    _img_pointer_arrow = 7;
    _img_kezelvoraan = 8;
    _img_back_off = 9;
    _img_back_on = 10;
    _img_next_off = 11;
    _img_next_on = 12;
    _img_main_off = 13;
    _img_main_on = 14;
    _img_asteroid = 15;
    _img_force = 16;
    _img_surface = 17;
    _img_rock = 18;
    _img_hsgn = 19;
    _img_kmg = 20;
    _img_pg = 21;
    _img_tkg = 22;
    _img_graf = 23;
    _img_hl = 24;
    _img_lg = 25;
    _img_gs = 26;
    _img_hk = 27;
    _img_grafv1 = 28;
    _img_gravity = 29;
    _img_gravity_small = 30;
    _img_earth = 31;
    _img_grafg = 32;
    _img_gravityr = 33;
    _img_sun = 34;
    _img_potential_energy = 35;
    _img_potential_gravity = 36;
    _img_rock2 = 37;
    _img_grafv2 = 38;
    _img_hle = 39;
    _img_table = 40;
    _img_kepler = 41;
    _img_radius = 42;
    _img_gorbit = 43;
    _img_dlg = 44;
    _img_yes = 45;
    _img_no = 46;
    _img_tball = 47;
    _img_rball = 48;
    _img_gball = 49;
    _img_cball = 50;
    _img_vosk = 51;
    _img_splash = 52;
}

} // namespace zv
