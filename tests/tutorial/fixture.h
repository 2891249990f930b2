// The machine of the shared fixture with a small catalogue of plain rectangles standing in for
// the pictures: every picture is one colour of its own (60 + its catalogue index), the tutorial
// index entries 185, so that what a page draws can be found on the virtual screen by colour. The
// palettes are distinct ramps, so fades can be read back from the colour table.
#pragma once

#include "buttons.h"
#include "support/fixture.h"
#include "tutorial.h"

namespace zv::test {

class TutorialTest : public MachineTest {
  protected:
    static constexpr uint8_t kIndexColour = 185;

    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(1 + i % 63);
            for (int k = 0; k < 3; ++k) {
                _master[i][k] = v;
                _sec_master[i][k] = static_cast<uint8_t>(63 - i % 63);
                _3_master[i][k] = static_cast<uint8_t>(1 + (i + 7) % 63);
                _4_master[i][k] = static_cast<uint8_t>(1 + (i + 23) % 63);
            }
        }
        for (unsigned int i = 0; i < 53; ++i) make_picture(i, 10, 10, colour_of(i));
        const unsigned int entries[9] = {_img_hsgn, _img_kmg, _img_pg, _img_tkg, _img_graf,
                                         _img_hl,   _img_lg,  _img_gs, _img_hk};
        for (int i = 0; i < 9; ++i) make_picture(entries[i], 160 + 2 * i, 20, kIndexColour);
        make_picture(_img_kezelvoraan, 140, 30, colour_of(_img_kezelvoraan));
        make_picture(_img_main_off, 90, 20, colour_of(_img_main_off));
        make_picture(_img_main_on, 90, 20, colour_of(_img_main_on));
        make_picture(_img_back_off, 40, 20, colour_of(_img_back_off));
        make_picture(_img_back_on, 40, 20, colour_of(_img_back_on));
        make_picture(_img_next_off, 40, 20, colour_of(_img_next_off));
        make_picture(_img_next_on, 40, 20, colour_of(_img_next_on));
        make_picture(_img_moon, 41, 41, colour_of(_img_moon));
        make_picture(_img_asteroid, 21, 21, colour_of(_img_asteroid));
        make_picture(_img_surface, 440, 60, colour_of(_img_surface));
        make_picture(_img_rock, 20, 20, colour_of(_img_rock));
        make_picture(_img_earth, 120, 110, colour_of(_img_earth));
        make_picture(_img_sun, 60, 60, colour_of(_img_sun));
        make_picture(_img_rock2, 16, 16, colour_of(_img_rock2));
        make_picture(_img_table, 300, 150, colour_of(_img_table));
        make_picture(_img_kepler, 200, 80, colour_of(_img_kepler));
    }

    static bool any_button(unsigned int off, unsigned int on) {
        return !find_img(off).empty() || !find_img(on).empty();
    }
    static bool next_shown() { return any_button(_img_next_off, _img_next_on); }
    static bool back_shown() { return any_button(_img_back_off, _img_back_on); }
    static bool main_shown() { return any_button(_img_main_off, _img_main_on); }

    // One frame of the tutorial as the frame loop runs it, minus the return to the menu (which
    // reloads the archive): a fresh black screen, the tutorial, then the page change.
    static void frame() {
        _flush_virtual(0);
        _goto_tutorial();
        if (_switching) _switching_to_page();
    }

    // Frames until pred holds (after the frame); false when it never did within `limit`.
    template <class P> static bool frames_until(P pred, int limit = 5000) {
        return zv::test::frames_until(frame, pred, limit);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Runs the title card to its end without showing any page: the end page (which leaves
    // _mytutorial alone) stands in for the dispatch and tells by clearing `first` that the
    // card is over. Then the page state is put back as a page switch leaves it.
    static void skip_title() {
        const int keep = _mytutorial;
        const int page = _inpage;
        _tutorial = 1;
        _myblend = 0;
        _mytutorial = 10;
        _inpage = 10;
        _clear_myk();
        for (int i = 0; i < 2000 && app.first; ++i) frame();
        ASSERT_EQ(app.first, 0) << "the title card never ended";
        _mytutorial = keep;
        _inpage = page;
        _mypageblend = 0;
        _clear_myk();
        _reset_gtext = 1;
    }

    // Page n shown with `furthest` the furthest page read so far, title card over.
    static void open_page(int n, int furthest) {
        skip_title();
        _mytutorial = furthest;
        _inpage = n;
    }
};

} // namespace zv::test
