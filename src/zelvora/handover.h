// How one screen hands the display to the next. Every hand-over is a palette fade counted in
// frames, and the flags below say which one is running; the screens call these steps once per
// frame and read the flags, but these fades and their levels live only here.
//
//   menu --(item chosen: _myblend = 64)--> menu fade-out, 64 frames, the menu still drawing
//        --(_myblend reaches 0: _options = 0, blank store)--> activity fade-in (_mypageblend)
//   activity --(main button: _goto_main)--> _switch_main: 64 frames to black, the background
//        back, _doneswitchfadeout while the menu fades in over 64 more --> menu
//   tutorial page --(next/back: _switching, _topage)--> _switching_to_page: 64 frames to
//        black, then the new page, which fades itself in (_mypageblend)
#pragma once

namespace zv {

struct handover_state {
    int _myblend = 0;           // the menu's fade-out level, set to 64 by the menu, counted
                                // down by the chosen activity
    int _mypageblend = 0;       // the activity's or page's own fade-in level
    int _doneswitchfadeout = 0; // the menu is fading back in: activities draw nothing
    int _goto_main = 0;         // the return to the menu runs
    int _switching = 0;         // the tutorial's page change runs
    // _switch_main: its palette level and its phase (0 fading out, 1 fading the menu in).
    int main_k = 64, main_k2 = 0;
    // _switching_to_page: its palette level and a latch that the page change never sets.
    int page_k = 64, page_k2 = 0;
};
inline handover_state handover_st;

inline int& _myblend = handover_st._myblend;
inline int& _mypageblend = handover_st._mypageblend;
inline int& _doneswitchfadeout = handover_st._doneswitchfadeout;
inline int& _goto_main = handover_st._goto_main;
inline int& _switching = handover_st._switching;

// Leaving the menu for the simulation, the quiz or the formula sheet, one frame of it: the
// menu's colours (entries 0..192 and 208..239 of the menu palette) are set at level _myblend,
// which then goes down one, while the menu still draws; the activity's own fade-in level is held
// at 0. On the frame the level reaches 0 the menu is left: the screen store is blanked and the
// black screen presented at once.
void _fade_menu_out();

// Leaving the menu for the tutorial, one frame of it: the same fade, in the other order (the
// level goes down first, then the colours are set), so that its last frame is already black.
// On that frame the store is blanked, the black screen presented and the tutorial's whole
// palette put in. Returns 1 on that last frame.
int _fade_menu_out_tutorial();

// The activity's side of coming in, one frame of it: while _mypageblend is below 63, entries
// 0..192 and 208..239 are set from palette `blend` at that level (0 to 62) and the level goes up
// one. Returns 1 on the frames that took a step, 0 once the activity is at full brightness.
int _fade_activity_in(void (*blend)(unsigned char, unsigned char, unsigned char));

// One frame of the fade to black that begins both screen transitions (the return to the menu
// and the page change): at level 64 the colour table as shown is saved into `_switch`, then
// entries 0..191 and 208..239 go one level down from it. `k` is the transition's own level.
void _fade_switch_step(int& k);

// One frame of the 129-frame return to the menu, while _goto_main is set.
void _switch_main();

// One frame of the 65-frame page change, while _switching is set.
void _switching_to_page();

// Returns the flags and the fades' levels to their start values.
void reset_handover();

} // namespace zv
