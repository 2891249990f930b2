/*
 * Fills the picture catalogue from the archive at start-up and gives its memory banks back at
 * shutdown. The loader clears the handles, opens the archive and reads the pictures in file order,
 * which differs from catalogue order, so each lands in the slot its index names. Release depends
 * on those handles: 0 marks a slot with nothing to free, and neighbours may share a bank. The size
 * lookups read the same table, so they give useful answers only after a load.
 */
#include "myobj.h"

#include "files.h"
#include "images.h"
#include "pc.h"
#include "xms.h"

namespace zv {

namespace {

// The pictures in the order the archive holds them.
constexpr unsigned char kArchiveOrder[53] = {_img_tutor,
                                             _img_inter,
                                             _img_latih,
                                             _img_rumus,
                                             _img_tamat_on,
                                             _img_tamat_off,
                                             _img_dlg,
                                             _img_yes,
                                             _img_no,
                                             _img_pointer_arrow,
                                             _img_kezelvoraan,
                                             _img_back_off,
                                             _img_back_on,
                                             _img_next_off,
                                             _img_next_on,
                                             _img_main_off,
                                             _img_main_on,
                                             _img_force,
                                             _img_potential_energy,
                                             _img_potential_gravity,
                                             _img_hsgn,
                                             _img_kmg,
                                             _img_pg,
                                             _img_tkg,
                                             _img_graf,
                                             _img_hl,
                                             _img_lg,
                                             _img_gs,
                                             _img_hk,
                                             _img_gravity,
                                             _img_gravity_small,
                                             _img_grafg,
                                             _img_gravityr,
                                             _img_grafv1,
                                             _img_grafv2,
                                             _img_hle,
                                             _img_table,
                                             _img_kepler,
                                             _img_radius,
                                             _img_gorbit,
                                             _img_moon,
                                             _img_asteroid,
                                             _img_sun,
                                             _img_rock2,
                                             _img_tball,
                                             _img_surface,
                                             _img_rock,
                                             _img_earth,
                                             _img_rball,
                                             _img_gball,
                                             _img_cball,
                                             _img_vosk,
                                             _img_splash};

} // namespace

int _load_myobj() {
    // Cleared before anything can fail, so that a release after a failed or partial load finds
    // only handles which this load stored.
    for (_objitem& e : _objlist) e.handle = 0;
    _big_h = _reset("data.vo");
    if (_big_h == -1) {
        // The message goes through "%s" so that a percent sign inside it is not taken as a format
        // directive.
        set_load_error("%s", pc::data_open_failure("data.vo").c_str());
        return 0;
    }
    // The order of the table matters: position 6 in the archive holds the dialog picture, which
    // belongs in slot 44, not 6. The first failure ends the load and leaves the earlier slots
    // filled.
    for (const unsigned char index : kArchiveOrder)
        if (_load_img_big(index) == 0) return 0;
    // Taken right after the last picture, before anything else moves the archive's read position.
    _cptr = _tell(_big_h);
    pc::con_printf("\n\n     * total xms bank used = %d bank(s)", totalxmsbankused);
    // The byte total counts the screen store along with the pictures; the cast matches %lu.
    pc::con_printf("\n     * total xms used      = %lu byte(s)\n",
                   static_cast<unsigned long>(totalimgsize + kScreenStoreBytes));
    return 1;
}

void _dealloc_myobj() {
    // Several pictures share a bank: free each handle once, at its first entry.
    for (int i = 0; i < kCatalogueSize; ++i) {
        // Handles stay in place during this loop because later entries look back at them. With
        // handles 5, 5, 7, the second 5 finds the first and is skipped, so banks 5 and 7 are each
        // freed once.
        const uint16_t h = _objlist[i].handle;
        if (h == 0) continue;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = _objlist[j].handle == h;
        if (!seen) _xms_dealloc(h);
    }
    // The banks are gone; no entry may name them any more (a second release frees nothing).
    for (_objitem& e : _objlist) e.handle = 0;
}

int img_w(unsigned int i) {
    // The comparison is unsigned, so a negative index passed by a caller wraps to a huge value and
    // also gives 0.
    return i < kCatalogueSize ? _objlist[i].x : 0;
}

int img_h(unsigned int i) {
    return i < kCatalogueSize ? _objlist[i].y : 0;
}

// Puts the bookkeeping back to its initial values in place, so the reference names stay bound. It
// neither frees banks nor closes the archive, and it forgets their handles: release them first.
void reset_myobj() {
    myobj_st = {};
}

} // namespace zv
