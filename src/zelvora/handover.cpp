#include "handover.h"

#include "app.h"
#include "buttons.h"
#include "grafik.h"
#include "store.h"

namespace zv {

namespace {} // namespace

void _fade_menu_out() {
    _blend(0, 192, blend_level(_myblend));
    _blend(208, 239, blend_level(_myblend));
    _myblend--;
    _mypageblend = 0;
    if (_myblend == 0) {
        _options = 0;
        _clear_xms();
        _send_xms_virtual();
        _send_frame();
    }
}

// The tutorial's order differs from the other activities' because of what comes after it. The
// others follow with a fade-in of their whole palette from level 0 (_fade_activity_in), so
// their fade-out may end at level 1: the frame after it starts from black anyway. The tutorial
// follows with its title card, which fades in only its own colour range (176..191) and puts the
// rest of its palette in at once; no later fade passes through black, so the fade-out counts
// down first and presents its last frame at level 0 before the new palette goes in.
int _fade_menu_out_tutorial() {
    _myblend--;
    _blend(0, 192, blend_level(_myblend));
    _blend(208, 239, blend_level(_myblend));
    if (_myblend != 0) return 0;
    _clear_xms();
    _flush_virtual(0);
    _send_frame();
    _set_palette(_sec_master);
    _options = 0;
    return 1;
}

int _fade_activity_in(void (*blend)(unsigned char, unsigned char, unsigned char)) {
    if (_mypageblend >= 63) return 0;
    blend(0, 192, blend_level(_mypageblend));
    blend(208, 239, blend_level(_mypageblend));
    _mypageblend++;
    return 1;
}

void _fade_switch_step(int& k) {
    if (k == 64) _get_palette(_switch);
    k--;
    _blend_switch(0, 191, blend_level(k));
    _blend_switch(208, 239, blend_level(k));
}

namespace {

// The first half of both transitions: while the level `k` is above 0 and the transition has not
// turned (`k2`), one step of the fade to black. True while it lasts.
bool fading_to_black(int& k, int k2) {
    if (k <= 0 || k2 != 0) return false;
    _fade_switch_step(k);
    return true;
}

} // namespace

void _switch_main() {
    handover_state& h = handover_st;
    // Fade-out: the activity keeps running while its colours go to black.
    if (fading_to_black(h.main_k, h.main_k2)) return;
    // Fade-in: the menu is drawn again from the next frame; at black the store gets the menu
    // background back, with the master palettes.
    h.main_k2 = 1;
    _options = 1;
    _doneswitchfadeout = 1;
    if (h.main_k == 0) _load_background();
    if (h.main_k < 64) {
        h.main_k++;
        _blend(0, 191, blend_level(h.main_k));
        _blend(208, 239, blend_level(h.main_k));
        return;
    }
    h.main_k = 64;
    h.main_k2 = 0;
    _doneswitchfadeout = 0;
    _inpage = 0;
    _resettext = 1;
    _tutorial = _interaktif = _rumus = _latihan = 0;
    _goto_main = 0;
    _mypageblend = 0;
}

void _switching_to_page() {
    handover_state& h = handover_st;
    // The old page keeps running while its colours fade to black.
    if (fading_to_black(h.page_k, h.page_k2)) return;
    // The change: the new page starts from its first step; the caption colours come back at
    // once, the page's own colours wait for the page to fade them in.
    h.page_k = 64;
    h.page_k2 = 0;
    _reset_gtext = 1;
    _switching = 0;
    _mypageblend = 0;
    _inpage = _topage;
    _clear_myk();
    _blend(208, 239, 64);
}

void reset_handover() {
    handover_st = {};
}

} // namespace zv
